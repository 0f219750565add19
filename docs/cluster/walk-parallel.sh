#!/bin/bash
# The walk of pose.pos over a few hosts that share this folder: GNU parallel hands each host
# a slice of SLICE frames as it frees up. HOSTS as parallel's -S takes them (":" is this
# machine), FRAMES, SLICE, OUT and SIZE as in walk.sbatch.
frames=${FRAMES:-3120}
slice=${SLICE:-130}
out=${OUT:-walk/frame_%05d.png}
size=${SIZE:-1920x1080}
seq 0 "$slice" $((frames - 1)) | parallel -S "${HOSTS:-host1,host2,host3}" --workdir "$PWD" \
  "orvane-render pose.pos --walk $frames --frames {}:\$(( {} + $slice )) -o '$out' --size $size --quiet"
