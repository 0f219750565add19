#!/bin/bash
#SBATCH --job-name=insect-walk
#SBATCH --array=0-23
#SBATCH --cpus-per-task=2
# One slice of the walk per array task: FRAMES frames of pose.pos in slices of SLICE, so
# ceil(FRAMES / SLICE) tasks, the last slice possibly shorter; with other values, submit:
#   FRAMES=1000 SLICE=64 sbatch --array=0-$(( (1000 + 64 - 1) / 64 - 1 )) walk.sbatch
frames=${FRAMES:-3120}
slice=${SLICE:-130}
out=${OUT:-$HOME/walk/frame_%05d.png}
size=${SIZE:-1920x1080}
first=$((SLURM_ARRAY_TASK_ID * slice))
orvane-render pose.pos --walk "$frames" --frames "$first:$((first + slice))" \
  -o "$out" --size "$size" --quiet
