#!/usr/bin/env python3
"""Takes the picture of the program shown in the documentation: both windows side by side,
with a few controls selected in the browser."""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import CONTROL_TITLE, MODEL_TITLE, Modeler, wait_until  # noqa: E402

# Browser lines (1 for the first) of "Tail Up", "Wave" and "Speed".
LINES = (7, 9, 11)
GAP = 8
MARGIN = 8


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--textures", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    with Modeler(args.program, args.textures) as m:
        for i, line in enumerate(LINES):
            m.click_browser_line(line, modifiers=("ctrl",) if i else ())
        control = m.window(CONTROL_TITLE)
        model = m.window(MODEL_TITLE)
        m.x.move(model.id, MARGIN + control.width + GAP, MARGIN)
        m.x.move(control.id, MARGIN, MARGIN)
        wait_until(lambda: m.window(CONTROL_TITLE).x == MARGIN
                   and m.window(MODEL_TITLE).x == MARGIN + control.width + GAP, 20,
                   what="the windows to move")
        m.wait_drawn(CONTROL_TITLE)
        m.wait_drawn(MODEL_TITLE)
        width = control.width + GAP + model.width + 2 * MARGIN
        height = max(control.height, model.height) + 2 * MARGIN
        m.x.grab(0, 0, width, height).save_png(args.output)
    print("wrote %s (%dx%d)" % (args.output, width, height))


if __name__ == "__main__":
    main()
