#!/usr/bin/env bash
# docs/cluster/walk.sbatch, unchanged, on a real one-node Slurm cluster: every frame made
# once and byte for byte as a single run makes it. Installs slurm-wlm and munge when
# missing, runs munged, slurmctld and slurmd from a configuration in a temporary folder
# (their own ports, sockets, logs and spool), and stops them by pid, also on failure.
# Usage: slurm_walk.sh ORVANE_RENDER SOURCE_DIR
set -euo pipefail
render=$(realpath "$1")
source_dir=$(realpath "$2")
. "$(dirname "$0")/walk_common.sh"
become_root "$@"
install_missing slurm-wlm munge

# Three tasks, the last one a short slice of two frames.
export FRAMES=10 SLICE=4 SIZE=320x180
tasks=$(((FRAMES + SLICE - 1) / SLICE))
work=$(mktemp -d)
chmod 755 "$work"  # the daemons' own users reach their folders inside
daemons=()
job=""

# --- Stopping what was started, whatever happened
stop_all() {
  if [ -n "$job" ]; then
    scancel "$job" 2>/dev/null || true
    wait_until 60 "job $job to end" job_gone || true
  fi
  local pid
  for pid in "${daemons[@]}"; do kill "$pid" 2>/dev/null || true; done
  if ! wait_until 30 "the daemons to stop" daemons_stopped; then
    for pid in "${daemons[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  fi
  for pid in "${daemons[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
# True when every daemon has exited (a zombie, not yet waited for, has exited too).
daemons_stopped() {
  local pid
  for pid in "${daemons[@]}"; do
    [ -r "/proc/$pid/stat" ] && [ "$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" != Z ] && return 1
  done
  return 0
}
trap stop_all EXIT

# Waits up to SECONDS for COMMAND to succeed, polling.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || { echo "gave up waiting for $what after ${seconds}s" >&2; return 1; }
    sleep 0.5
  done
}
job_gone() { [ -z "$(squeue -h -j "$job" 2>/dev/null)" ]; }
node_idle() { [ "$(sinfo -h -o %T 2>/dev/null)" = idle ]; }
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("", 0)); print(s.getsockname()[1])'; }
show_logs() { tail -n 20 "$work"/*.log "$work"/*.out "$work"/job/slurm-*.out >&2 2>/dev/null || true; }

# --- munge, with a key of its own; its socket open to the slurm user, the rest not
mkdir -p "$work/munge/private"
mungekey --create --keyfile "$work/munge/private/munge.key"
chown -R munge: "$work/munge"
chmod 755 "$work/munge"
chmod 700 "$work/munge/private"
setpriv --reuid=munge --regid=munge --init-groups munged --foreground \
  --socket="$work/munge/munge.socket" --key-file="$work/munge/private/munge.key" \
  --pid-file="$work/munge/private/munged.pid" --seed-file="$work/munge/private/munged.seed" \
  --log-file="$work/munge.log" >"$work/munged.out" 2>&1 &
daemons+=($!)
wait_until 30 munged test -S "$work/munge/munge.socket" || { show_logs; fail "munged did not start"; }

# --- Slurm, one node: this machine (by its loopback address), with the hardware slurmd finds
host=$(hostname -s)
node=$(slurmd -C | head -n 1)
mkdir -p "$work/ctld" "$work/slurmd"
chown slurm: "$work/ctld" "$work/slurmd"
export SLURM_CONF=$work/slurm.conf
cat >"$SLURM_CONF" <<CONF
ClusterName=orvane-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=slurm
AuthType=auth/munge
AuthInfo=socket=$work/munge/munge.socket
StateSaveLocation=$work/ctld
SlurmdSpoolDir=$work/slurmd
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/backfill
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
ReturnToService=2
$node NodeAddr=127.0.0.1 State=UNKNOWN
PartitionName=debug Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
slurmctld -D -i >"$work/slurmctld.out" 2>&1 &
daemons+=($!)
slurmd -D >"$work/slurmd.out" 2>&1 &
daemons+=($!)
wait_until 60 "the node to be idle" node_idle || { show_logs; sinfo >&2 || true; fail "the cluster did not start"; }

# --- The job array, as the README submits it, scaled down by its variables
prepare_job_folder
export OUT=$work/job/walk/frame_%05d.png  # a folder that the tasks make
start=$SECONDS
job=$(cd "$work/job" && sbatch --parsable --array=0-$((tasks - 1)) "$source_dir/docs/cluster/walk.sbatch")
wait_until 600 "job $job" job_gone || { show_logs; fail "the job array did not end"; }
echo "$tasks array tasks ran in $((SECONDS - start)) s"
states=$(scontrol show job "$job" | grep -oE 'JobState=[A-Z]+|ExitCode=[0-9]+:[0-9]+' | sort | uniq -c)
[ "$(scontrol show job "$job" | grep -c 'JobState=COMPLETED.*' || true)" -eq "$tasks" ] &&
  [ "$(scontrol show job "$job" | grep -c ' ExitCode=0:0' || true)" -eq "$tasks" ] ||
  { show_logs; fail "not all $tasks tasks completed with status 0: $(echo $states)"; }

render_single_run
check_frames "$work/job/walk"
echo "slurm: $tasks tasks made the $FRAMES frames, each as the single run made it"
