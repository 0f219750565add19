#!/usr/bin/env python3
"""Takes the picture of the program shown in the documentation: the control window with a
few controls selected and the Timeline menu open, the Model window beside it, and the
Timeline window under both, showing the selected controls' curves of a small animation."""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import (CONTROL_TITLE, MENU_BAR_Y, MENUS, MODEL_TITLE, Modeler,  # noqa: E402
                     wait_until)

# Browser lines (1 for the first) of "Tail Up", "Wave" and "Speed".
LINES = (7, 9, 11)
GAP = 8
MARGIN = 8
TIMELINE_TITLE = "Timeline"
OPEN_ANIM_CHOOSER = "Open .anim File"

# Keys for two of the selected controls, so that the curve view shows curves and dots.
ANIMATION = """orvane-animation 1
fps 40
duration 4
curve tail-up smooth
0 0
1.5 6
3 2
4 0
curve wave catmull-rom
0 20
1 30
2.5 -10
4 20
"""


def open_timeline_menu(m):
    """Opens the Timeline menu and leaves it open, once it has drawn."""
    known = {w.id for w in m.popups()}
    m.click(CONTROL_TITLE, MENUS["Timeline"][0], MENU_BAR_Y)
    bar_bottom = m.window(CONTROL_TITLE).y + 25
    popup = wait_until(lambda: next((w for w in m.popups() if w.id not in known
                                     and w.y >= bar_bottom - 3 and w.height > 20), None),
                       20, what="the Timeline menu to open")
    wait_until(lambda: m.x.grab(popup.x, popup.y, popup.width, popup.height)
               .distinct_colours(8) >= 3, 20, what="the Timeline menu to draw")
    return popup


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--textures", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    with Modeler(args.program, args.textures) as m:
        for i, line in enumerate(LINES):
            m.click_browser_line(line, modifiers=("ctrl",) if i else ())
        with open(m.path("sway.anim"), "w") as f:
            f.write(ANIMATION)
        m.menu("Timeline", "Open Animation File")
        m.choose_file(OPEN_ANIM_CHOOSER, m.path("sway.anim"))

        control = m.window(CONTROL_TITLE)
        model = m.window(MODEL_TITLE)
        timeline = m.window(TIMELINE_TITLE)
        below = MARGIN + max(control.height, model.height) + GAP
        m.x.move(model.id, MARGIN + control.width + GAP, MARGIN)
        m.x.move(control.id, MARGIN, MARGIN)
        m.x.move(timeline.id, MARGIN, below)
        wait_until(lambda: m.window(CONTROL_TITLE).x == MARGIN
                   and m.window(MODEL_TITLE).x == MARGIN + control.width + GAP
                   and m.window(TIMELINE_TITLE).y == below, 20,
                   what="the windows to move")
        m.wait_drawn(CONTROL_TITLE)
        m.wait_drawn(MODEL_TITLE)
        m.wait_drawn(TIMELINE_TITLE)
        open_timeline_menu(m)
        width = max(control.width + GAP + model.width, timeline.width) + 2 * MARGIN
        height = below + timeline.height + MARGIN
        m.x.grab(0, 0, width, height).save_png(args.output)
    print("wrote %s (%dx%d)" % (args.output, width, height))


if __name__ == "__main__":
    main()
