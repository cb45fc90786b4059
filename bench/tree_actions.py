#!/usr/bin/env python3
"""Measures Pallwick.Scan's CopyTree and DeleteTree under Wine beside the platform's own loops.

Two trees: 20,000 files of 4 KiB in 400 directories, and 8 files of 256 MiB. Against each, the C++
client's CopyTree and DeleteTree through IDispatch, a C++ loop of CopyFileExW (one thread and four
plain threads) and of DeleteFileW, a second CopyTree over a destination that is already up to date,
and the loop a script writes today (For Each over Find with the FileSystemObject's CopyFile or
DeleteFile). Before each measurement, outside its time, the destination is removed (or made up to date,
or the tree to delete copied afresh) and the disk is synced. Rounds, orders, medians and the pinned mode
are the listing driver's (bench/driver.py); prints the table with each target's PASS or MISS and writes
it as Markdown and every sample as JSON into the output folder.

Called by `bench/run.sh actions`, which builds the programs, registers the DLLs and sets up the prefix.
"""

import argparse
import json
import os
import random
import statistics
import subprocess
import sys
import time
from pathlib import Path

from driver import (LOADERS, MIB, TOOLS, Job, Server, figure, markdown_table, plain_table, run_job, verdict_of,
                    windows_path)

SMALL_DIRS, SMALL_FILES, SMALL_SIZE = 400, 50, 4096  # 20,000 files of 4 KiB
LARGE_FILES, LARGE_SIZE = 8, 256 * MIB


def make_small(root):
    root.mkdir()
    data = os.urandom(SMALL_SIZE)
    for d in range(SMALL_DIRS):
        directory = root / f"dir{d:03}"
        directory.mkdir()
        for f in range(SMALL_FILES):
            (directory / f"file{f:02}.dat").write_bytes(data)


def make_large(root):
    root.mkdir()
    block = os.urandom(MIB)
    for f in range(LARGE_FILES):
        with open(root / f"big{f}.bin", "wb") as out:
            for _ in range(LARGE_SIZE // MIB):
                out.write(block)


TREES = {"small": (make_small, SMALL_DIRS * SMALL_FILES, SMALL_SIZE),
         "large": (make_large, LARGE_FILES, LARGE_SIZE)}
TREE_LABELS = {"small": "20,000 files of 4 KiB in 400 directories", "large": "8 files of 256 MiB"}


def ensure_tree(drive_root, name):
    make = TREES[name][0]
    root, marker = drive_root / f"actions-{name}", drive_root / f"actions-{name}.ready"
    if not marker.exists():
        subprocess.run(["rm", "-rf", str(root)], check=True)
        started = time.monotonic()
        make(root)
        marker.write_text("made by bench/tree_actions.py\n")
        print(f"made tree {name} in {time.monotonic() - started:.1f} s", flush=True)
    return root


# --- what each measurement starts from -------------------------------------------------------------


def remove(path):
    subprocess.run(["rm", "-rf", str(path)], check=True)


def fresh_destination(source, destination):
    remove(destination)


def up_to_date_destination(source, destination):
    """The destination as a first copy leaves it: the same data, sizes and times."""
    remove(destination)
    subprocess.run(["cp", "-a", str(source), str(destination)], check=True)


# The C++ loops and calls, the script loop; what each starts from; the one it is compared with.
CONTENDERS = {
    "loop": ("C++", fresh_destination, None),
    "loop x4": ("C++", fresh_destination, "loop"),
    "CopyTree": ("C++", fresh_destination, "loop"),
    "CopyTree again": ("C++", up_to_date_destination, "CopyTree"),
    "script copy": ("VBScript", fresh_destination, "loop"),
    "delete loop": ("C++", up_to_date_destination, None),
    "DeleteTree": ("C++", up_to_date_destination, "delete loop"),
    "script delete": ("VBScript", up_to_date_destination, "delete loop"),
}
LABELS = {"loop": "CopyFileExW loop, one thread (floor)", "loop x4": "CopyFileExW loop on four plain threads",
          "CopyTree": "CopyTree from C++", "CopyTree again": "second CopyTree, everything up to date",
          "script copy": "script: For Each over Find, FSO CopyFile",
          "delete loop": "DeleteFileW loop, one thread (floor)", "DeleteTree": "DeleteTree from C++",
          "script delete": "script: For Each over Find, FSO DeleteFile"}
PER_TREE = {"small": list(CONTENDERS), "large": ["loop", "CopyTree"]}
TARGETS = {("small", "CopyTree"): 0.6, ("small", "DeleteTree"): 0.9, ("small", "CopyTree again"): 0.5,
           ("large", "CopyTree"): 1.1}
MEMORY_TARGET_MIB = 16  # what a CopyTree holds over an idle object


def expected(tree, contender):
    files = TREES[tree][1]
    if contender == "CopyTree again":
        return {"files": "0", "skipped": str(files), "failed": "0"}
    if contender in ("CopyTree", "DeleteTree"):
        return {"files": str(files), "skipped": "0", "failed": "0"}
    if contender.startswith("script"):
        return {"files": str(files)}
    return {"files": str(files), "failed": "0"}


def make_jobs(arch, programs, bench_dir, drive_root, trees):
    loader = LOADERS[arch]
    tools = Path(os.environ["WINEPREFIX"]) / "drive_c" / "windows" / TOOLS[arch]
    loop, action = str(programs / "platform_tree_loop.exe"), str(programs / "tree_action_bench.exe")
    script = [loader, str(tools / "cscript.exe"), "//nologo", windows_path(bench_dir / "vbs" / "scan_file_loop.vbs")]
    destination = drive_root / "actions-work"
    target = "C:\\bench\\actions-work"
    jobs, starts = [], {}
    for tree in trees:
        source = f"C:\\bench\\actions-{tree}"
        commands = {
            "loop": [loader, loop, "copy", source, target, "1"],
            "loop x4": [loader, loop, "copy", source, target, "4"],
            "CopyTree": [loader, action, "copy", source, target],
            "CopyTree again": [loader, action, "copy", source, target],
            "script copy": script + ["copy", source, target],
            "delete loop": [loader, loop, "delete", target],
            "DeleteTree": [loader, action, "delete", target],
            "script delete": script + ["delete", target],
        }
        for contender in PER_TREE[tree]:
            client, start, _ = CONTENDERS[contender]
            job = Job(arch, tree, contender, client, commands[contender])
            jobs.append(job)
            starts[contender, tree] = (start, drive_root / f"actions-{tree}", destination)
    return jobs, starts


def pinned_twin(job):
    return Job(job.arch, job.tree, job.contender, job.client, job.command, pinned=True)


def measure(job, starts, server, pin_cpu, timeout, scratch):
    start, source, destination = starts[job.contender, job.tree]
    start(source, destination)
    subprocess.run(["sync"], check=True)
    run_job(job, server, pin_cpu, timeout, scratch)


# --- the table -------------------------------------------------------------------------------------


def wrong_result(job):
    for sample in job.samples:
        for name, value in expected(job.tree, job.contender).items():
            if sample.get(name) != value:
                return f"WRONG RESULT {name}={sample.get(name)} (expected {value})"
    return None


def build_rows(jobs, arches, trees, modes):
    by_key = {job.key: job for job in jobs}
    rows, blank = [], ("", "", "")
    for arch in arches:
        for tree in trees:
            for contender in PER_TREE[tree]:
                base_name = CONTENDERS[contender][2]
                cells, verdicts, wrong = [], [], None
                for pinned in modes:
                    job = by_key[(arch, tree, contender, CONTENDERS[contender][0], pinned, "")]
                    seconds, spread = figure(job)
                    ratio = ""
                    if base_name:
                        base = by_key[(arch, tree, base_name, CONTENDERS[base_name][0], pinned, "")]
                        ratio = seconds / figure(base)[0]
                        if (tree, contender) in TARGETS:
                            verdicts.append(verdict_of([ratio <= TARGETS[tree, contender]]))
                        ratio = f"{ratio:.2f}x {base_name}"
                    cells.append((f"{seconds:.3f} s", f"{spread:.0%}", ratio))
                    wrong = wrong or wrong_result(job)
                target = f"<= {TARGETS[tree, contender]}x {base_name}" if (tree, contender) in TARGETS else ""
                rows.append((arch, f"{tree}: {LABELS[contender]}", cells, target, wrong or " / ".join(verdicts)))
            job = by_key[(arch, tree, "CopyTree", "C++", modes[0], "")]
            grown = statistics.median(int(s["peak"]) - int(s["peak_idle"]) for s in job.samples)
            idle = statistics.median(int(s["peak_idle"]) for s in job.samples)
            cells = [(f"+{grown / MIB:.1f} MiB", f"{grown / TREES[tree][1]:.0f} B per file", f"idle {idle / MIB:.1f} MiB")]
            rows.append((arch, f"{tree}: memory: C++ client peak during CopyTree (PeakWorkingSetSize)",
                         cells + [blank] * (len(modes) - 1), f"<= +{MEMORY_TARGET_MIB} MiB",
                         verdict_of([grown <= MEMORY_TARGET_MIB * MIB])))
    return rows


def header(modes):
    cells = []
    for pinned in modes:
        prefix = "pinned " if pinned else ""
        cells += [f"{prefix}median", f"{prefix}spread", f"{prefix}ratio"]
    return ("arch", "measurement", *cells, "target", "verdict" + (" (unpinned / pinned)" if len(modes) > 1 else ""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--builds", type=Path, required=True, help="folder holding bench-x86 and bench-x64")
    parser.add_argument("--out", type=Path, required=True, help="folder for actions.md and actions.json")
    parser.add_argument("--runs", type=int, default=3, help="rounds (default 3)")
    parser.add_argument("--arch", action="append", choices=sorted(LOADERS), help="default: both")
    parser.add_argument("--tree", action="append", choices=list(TREES), help="default: both")
    parser.add_argument("--pin", nargs="?", type=int, const=-1, metavar="CPU",
                        help="also run every contender with its wineserver on one CPU (default: the last one "
                             "this process may use), and report those figures beside the unpinned ones")
    parser.add_argument("--pinned-only", action="store_true", help="with --pin: only the pinned figures")
    parser.add_argument("--timeout", type=int, default=600, help="seconds allowed for one measurement")
    parser.add_argument("--order", type=int, default=1, help="chooses the orders of the contenders, round by round")
    parser.add_argument("--keep", action="store_true", help="keep the trees for the next run (default: the "
                        "256 MiB files are removed at the end, for the disk's sake)")
    options = parser.parse_args()
    arches = options.arch or ["x86", "x64"]
    trees = options.tree or list(TREES)
    modes = [False] if options.pin is None else ([True] if options.pinned_only else [False, True])
    pin_cpu = max(os.sched_getaffinity(0)) if options.pin in (None, -1) else options.pin
    bench_dir = Path(__file__).resolve().parent
    drive_root = Path(os.environ["WINEPREFIX"]) / "drive_c" / "bench"
    drive_root.mkdir(parents=True, exist_ok=True)

    started = time.monotonic()
    options.out.mkdir(parents=True, exist_ok=True)
    for tree in trees:
        ensure_tree(drive_root, tree)
    jobs, starts = [], {}
    for arch in arches:
        made, arch_starts = make_jobs(arch, options.builds / f"bench-{arch}" / "bench", bench_dir, drive_root, trees)
        jobs += made
        starts.update(arch_starts)
    if modes == [True]:
        jobs = [pinned_twin(job) for job in jobs]
    elif len(modes) > 1:
        jobs += [pinned_twin(job) for job in jobs]
    print(f"load before: {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f} {os.getloadavg()[2]:.2f}"
          + (f"; pinned runs on CPU {pin_cpu}" if True in modes else ""), flush=True)

    server = Server(dict(os.environ), options.out)
    try:
        # One untimed copy of each tree first, so that no contender pays for a cold cache.
        for job in jobs:
            if job.contender == "loop" and job.arch == arches[0] and job.pinned == modes[0]:
                measure(job, starts, server, pin_cpu, options.timeout, options.out)
                job.samples.clear()
        order = random.Random(options.order)
        for round_number in range(options.runs):
            for job in order.sample(jobs, len(jobs)):
                measure(job, starts, server, pin_cpu, options.timeout, options.out)
            print(f"round {round_number + 1} of {options.runs} done after {time.monotonic() - started:.0f} s, "
                  f"load {os.getloadavg()[0]:.2f}", flush=True)
    finally:
        server.stop()
        remove(drive_root / "actions-work")
        if not options.keep and "large" in trees:
            remove(drive_root / "actions-large")
            (drive_root / "actions-large.ready").unlink(missing_ok=True)

    head = header(modes)
    rows = [(arch, line, *(cell for triple in cells for cell in triple), target, verdict)
            for arch, line, cells, target, verdict in build_rows(jobs, arches, trees, modes)]
    print()
    print(plain_table(head, rows))
    (options.out / "actions.md").write_text(markdown_table(head, rows) + "\n")
    (options.out / "actions.json").write_text(json.dumps(
        [{"arch": j.arch, "tree": j.tree, "contender": j.contender, "client": j.client, "pinned": j.pinned,
          "samples": j.samples} for j in jobs], indent=1) + "\n")
    print(f"\n{options.runs} runs of each in {time.monotonic() - started:.0f} s; tables in {options.out / 'actions.md'}")
    return 1 if any(row[-1].startswith("WRONG") for row in rows) else 0


if __name__ == "__main__":
    sys.exit(main())
