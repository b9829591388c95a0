#!/usr/bin/python3
"""Sets a scene of processes in a fresh PID namespace, then runs a command in it.

Usage: pid_namespace_scene.py SCENE COMMAND...

Meant to be the first process of the namespace (unshare --pid --fork --mount-proc),
so that everything it starts ends with it. SCENE is JSON:
  {"before": [process...], "late": [process...], "late_after": "text"}
The "before" processes are started before COMMAND, the "late" ones once a line of
COMMAND's standard error holds "late_after" (its standard error is passed on).
A process is {"kind": kind, "argv": [...], "executable": path or null}:
  running  started and left running;
  zombie   started and, once it has exited, left unreaped;
  renamed  started and waited for until it prints a line (it renames itself first).
Exits with COMMAND's status.
"""

import json
import os
import subprocess
import sys


def start(process):
    kind = process['kind']
    # Standard input stays open until the scene ends: a process may wait on it.
    started = subprocess.Popen(process['argv'], executable=process.get('executable'),
                               stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE if kind == 'renamed' else subprocess.DEVNULL)
    if kind == 'zombie':
        # Waits for the exit but leaves the process to be reaped by no one.
        os.waitid(os.P_PID, started.pid, os.WEXITED | os.WNOWAIT)
    elif kind == 'renamed':
        started.stdout.readline()
    return started


def main():
    scene = json.loads(sys.argv[1])
    command = sys.argv[2:]
    # Kept referenced, so that nothing reaps the zombies before the command has ended.
    processes = [start(process) for process in scene.get('before', [])]
    late = scene.get('late', [])
    with subprocess.Popen(command, stderr=subprocess.PIPE, text=True) as running:
        for line in running.stderr:
            sys.stderr.write(line)
            sys.stderr.flush()
            if late and scene['late_after'] in line:
                processes += [start(process) for process in late]
                late = []
    return running.returncode if running.returncode >= 0 else 128 - running.returncode


if __name__ == '__main__':
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main())
