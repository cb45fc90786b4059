#!/usr/bin/env python3
"""Measures Pallwick's listings under Wine side by side with the platform's own walk.

Makes the three trees inside the Wine prefix's drive, then runs every contender once per round,
round after round, each round in a new order, so that drift on a shared machine touches all of them
alike and no contender always follows the same one. Each program times
the operation itself (not its own start). Prints medians, ratios to the raw walk of the same tree
and architecture, and each target with PASS or MISS; writes the same table as Markdown and every
sample as JSON into the output folder.

Called by bench/run.sh, which builds the programs, registers the DLLs and sets up the prefix.
"""

import argparse
import json
import os
import random
import statistics
import subprocess
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path

MIB = 1024 * 1024
LOADERS = {"x86": "wine", "x64": "/usr/lib/wine/wine64"}
TOOLS = {"x86": "syswow64", "x64": "system32"}  # each architecture's own cscript and registry view

# --- trees -----------------------------------------------------------------------------------------

DEEP_DEPTH, DEEP_FAN_OUT, DEEP_FILES = 5, 6, 8
WIDE_ENTRIES = 4000
FLAT_FILES = 100_000
MILLION_DIRS, MILLION_FILES = 1000, 1000  # files in each directory
BROAD_DIRS, BROAD_FILES = 20, 50_000  # listings larger than what may be read ahead


def deep_file_name(i):
    return f"file{i}.txt" if i < DEEP_FILES // 2 else f"file{i}.dat"


def make_deep(root):
    def fill(directory, level):
        directory.mkdir()
        for i in range(DEEP_FILES):
            (directory / deep_file_name(i)).write_bytes(b"d" * (i + 1))
        if level < DEEP_DEPTH:
            for j in range(DEEP_FAN_OUT):
                fill(directory / f"dir{j}", level + 1)

    fill(root, 0)


def make_wide(root):
    root.mkdir()
    for i in range(WIDE_ENTRIES):
        (root / f"dir{i:04}").mkdir()
        (root / f"file{i:04}.txt").write_bytes(b"w")


def flat_length(i):
    return i % 100 + 1


def make_flat(root):
    root.mkdir()
    for i in range(FLAT_FILES):
        (root / f"file{i:06}.txt").write_bytes(b"f" * flat_length(i))


def directories_of_files(dirs, file_names):
    """Makes a tree of `dirs` directories, each holding the empty files `file_names`: the tree costs
    inodes and directory blocks, no data."""
    def make(root):
        root.mkdir()
        width = len(str(dirs - 1))
        for d in range(dirs):
            directory = root / f"dir{d:0{width}}"
            directory.mkdir()
            for name in file_names:
                (directory / name).touch()
    return make


make_million = directories_of_files(MILLION_DIRS, [f"file{i:03}.{'txt' if i % 2 else 'dat'}" for i in range(MILLION_FILES)])
make_broad = directories_of_files(BROAD_DIRS, [f"file{i:05}.txt" for i in range(BROAD_FILES)])


TREES = {"deep": make_deep, "wide": make_wide, "flat": make_flat, "million": make_million, "broad": make_broad}
WITHOUT_FSO = {"million", "broad"}  # the FileSystemObject walk of 10^6 files would take most of a round

DEEP_DIRS = sum(DEEP_FAN_OUT**level for level in range(DEEP_DEPTH + 1))  # 9,331 with the top
EXPECTED = {
    ("deep", "raw"): f"dirs={DEEP_DIRS - 1} files={DEEP_DIRS * DEEP_FILES}",
    ("wide", "raw"): f"dirs={WIDE_ENTRIES} files={WIDE_ENTRIES}",
    ("wide", "raw1"): f"dirs={WIDE_ENTRIES} files={WIDE_ENTRIES}",
    ("deep", "raw2"): f"dirs={DEEP_DIRS - 1} files={DEEP_DIRS * DEEP_FILES}",
    ("flat", "raw"): f"dirs=0 files={FLAT_FILES}",
    ("deep", "fso"): f"dirs={DEEP_DIRS - 1} files={DEEP_DIRS * DEEP_FILES}",
    ("wide", "fso"): f"dirs={WIDE_ENTRIES} files={WIDE_ENTRIES}",
    ("flat", "fso"): f"dirs=0 files={FLAT_FILES}",
    ("deep", "DirScanRecursive"): str(DEEP_DIRS - 1),
    ("deep", "FileScanRecursive *.*"): str(DEEP_DIRS * DEEP_FILES),
    ("deep", "FileScanRecursive *.txt"): str(DEEP_DIRS * DEEP_FILES // 2),
    ("wide", "DirScanRecursive"): str(WIDE_ENTRIES),
    ("wide", "DirScanSimple"): str(WIDE_ENTRIES),
    ("flat", "FileScanSimple *.*"): str(FLAT_FILES),
    ("flat", "GetProperties"): str(sum(flat_length(i) for i in range(FLAT_FILES))),
    ("million", "raw"): f"dirs={MILLION_DIRS} files={MILLION_DIRS * MILLION_FILES}",
    ("million", "FileScanRecursive *.*"): str(MILLION_DIRS * MILLION_FILES),
    ("broad", "raw"): f"dirs={BROAD_DIRS} files={BROAD_DIRS * BROAD_FILES}",
    ("broad", "DirScanRecursive"): str(BROAD_DIRS),
    ("deep", "rawfacts"): f"dirs={DEEP_DIRS - 1} files={DEEP_DIRS * DEEP_FILES}",
    ("million", "rawfacts"): f"dirs={MILLION_DIRS} files={MILLION_DIRS * MILLION_FILES}",
    ("deep", "fsofacts"): f"dirs={DEEP_DIRS - 1} files={DEEP_DIRS * DEEP_FILES}",
    ("deep", "Scan Find"): str(DEEP_DIRS * DEEP_FILES),
    ("million", "Scan Find"): str(MILLION_DIRS * MILLION_FILES),
    ("deep", "Scan WriteCsv"): str(DEEP_DIRS * DEEP_FILES),
}
# What changed since last time: a snapshot holds the entries Find reports; an unchanged tree has no
# changes; one change in every hundred files (CHURN_PER_MILLE), each a single change.
CHURN_PER_MILLE = 10
for _tree, _files in (("deep", DEEP_DIRS * DEEP_FILES), ("million", MILLION_DIRS * MILLION_FILES)):
    EXPECTED[(_tree, "Scan WriteSnapshot")] = str(_files)
    EXPECTED[(_tree, "Scan Changes")] = "0"
    EXPECTED[(_tree, "Scan Changes 1%")] = str(-(-_files * CHURN_PER_MILLE // 1000))


# --- reading ahead against the raw walk split over plain threads ----------------------------------
# The raw walk on 1, 2, 4 and 8 threads sharing its directories (raw_walk.exe split N): the curve of
# what this machine gains from reading in parallel, and the best of it, against which the recursive
# listings that read ahead are checked. Every Pallwick job appends the readers it saw reading at once
# to READERS_FILE (PALLWICK_BENCH_READERS_FILE, bench/win32/counted_workers.h), read back after it.
SPLITS = (1, 2, 4, 8)
SPLIT_TREES = ("deep", "million")
SPLIT_TARGET = 1.1  # most times the best split of the same run
SPLIT_CHECKED = [("DirScanRecursive", "VBScript"), ("FileScanRecursive *.*", "VBScript"), ("Scan Find", "C++")]
READERS_FILE = "C:\\bench\\readers.txt"
for _tree in SPLIT_TREES:
    for _threads in SPLITS:
        EXPECTED[(_tree, f"split{_threads}")] = EXPECTED[(_tree, "raw")]


def readers_path():
    return Path(os.environ["WINEPREFIX"]) / "drive_c" / "bench" / "readers.txt"


def split_jobs(arch, loader, raw_walk, trees):
    return [Job(arch, tree, f"split{threads}", "C++", [loader, raw_walk, f"C:\\bench\\{tree}", "split", str(threads)])
            for tree in SPLIT_TREES if tree in trees for threads in SPLITS]


def readers_seen(fields):
    """Adds the readers the job's last Pallwick thread saw reading at once, when it wrote them."""
    path = readers_path()
    if path.exists():
        lines = [line for line in path.read_text().splitlines() if "readers_settled=" in line]
        if lines:
            fields.update(parse_fields(lines[-1]))
        path.unlink()


def split_rows(jobs, arches):
    """The split walk's curve, and each checked listing against the best split, with its readers."""
    by_key = {job.key: job for job in jobs}
    lines = []
    for arch in arches:
        for tree in SPLIT_TREES:
            raw = by_key.get((arch, tree, "raw", "C++", False, ""))
            splits = [(threads, by_key.get((arch, tree, f"split{threads}", "C++", False, ""))) for threads in SPLITS]
            splits = [(threads, job) for threads, job in splits if job and job.samples]
            if not raw or not splits:
                continue
            raw_seconds = figure(raw)[0]
            for threads, job in splits:
                seconds, spread = figure(job)
                lines.append((arch, f"{tree}: raw walk split over {threads} plain thread{'s' if threads > 1 else ''}",
                              f"{seconds:.3f} s", f"{spread:.0%}", f"{seconds / raw_seconds:.2f}x raw", "", "", ""))
            best_threads, best = min(splits, key=lambda pair: figure(pair[1])[0])
            best_seconds = figure(best)[0]
            for contender, client in SPLIT_CHECKED:
                for variant in ("", "1 ms"):
                    job = by_key.get((arch, tree, contender, client, False, variant))
                    if not job or not job.samples:
                        continue
                    seconds, spread = figure(job)
                    settled = [int(sample["readers_settled"]) for sample in job.samples if "readers_settled" in sample]
                    means = [float(sample["readers_mean"]) for sample in job.samples if "readers_mean" in sample]
                    readers = (f"{'/'.join(map(str, settled))} (mean {statistics.median(means):.1f})" if settled else "")
                    label = f"{tree}: {contender} from {client}" + (f" [{variant}]" if variant else "")
                    if variant:
                        lines.append((arch, label, f"{seconds:.3f} s", f"{spread:.0%}", "", readers, "", ""))
                        continue
                    ratio = seconds / best_seconds
                    lines.append((arch, label, f"{seconds:.3f} s", f"{spread:.0%}",
                                  f"{ratio:.2f}x best split ({best_threads})", readers,
                                  f"<= {SPLIT_TARGET}x best split", verdict_of([ratio <= SPLIT_TARGET])))
    return ("arch", "measurement", "median", "spread", "against", "readers settled (mean)", "target", "verdict"), lines


def ensure_trees(drive_root, trees):
    """Makes each tree once; a tree's marker file says it was finished, so later runs reuse it."""
    drive_root.mkdir(parents=True, exist_ok=True)
    for name in trees:
        make = TREES[name]
        root, marker = drive_root / name, drive_root / f"{name}.ready"
        if marker.exists():
            continue
        if root.exists():
            subprocess.run(["rm", "-rf", str(root)], check=True)
        started = time.monotonic()
        make(root)
        marker.write_text("made by bench/driver.py\n")
        print(f"made tree {name} in {time.monotonic() - started:.1f} s", flush=True)


# --- running the contenders ------------------------------------------------------------------------


def parse_fields(line):
    return dict(part.split("=", 1) for part in line.split() if "=" in part)


def vm_hwm(pid):
    """The peak resident set of a Linux process, in bytes (VmHWM of /proc/<pid>/status)."""
    command_line = Path(f"/proc/{pid}/cmdline").read_bytes()
    if b"cscript" not in command_line.lower():
        raise RuntimeError(f"process {pid} is not the script host: {command_line!r}")
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) * 1024
    raise RuntimeError(f"no VmHWM for process {pid}")


class Server:
    """The prefix's one wineserver for the whole run, started here so that its CPUs can be set.

    A Wine program waits on its server for most of what it asks the platform, so on a busy machine
    where the client and the server run matters: pinned, both share one CPU and never wait for the
    scheduler to wake the other on another one."""

    def __init__(self, env, scratch):
        self.all_cpus = os.sched_getaffinity(0)
        self.cpus = self.all_cpus
        with open(scratch / "wineserver.log", "w") as log:
            self.process = subprocess.Popen(["wineserver", "--foreground", "--persistent"], stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=log, env=env)
        time.sleep(0.5)
        if self.process.poll() is not None:
            raise RuntimeError(f"wineserver ended at once ({self.process.returncode}): see {log.name}")
        self.env = env

    def run_on(self, cpus):
        if cpus == self.cpus:
            return
        for task in Path(f"/proc/{self.process.pid}/task").iterdir():
            os.sched_setaffinity(int(task.name), cpus)
        self.cpus = cpus

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, check=False)
        self.process.wait(timeout=60)


@dataclass
class Job:
    arch: str
    tree: str
    contender: str  # "raw", "raw1", "fso", or a Pallwick call ("DirScanRecursive", "GetProperties", ...)
    client: str  # "C++" or "VBScript"
    command: list
    probe: Path = None  # VBScript memory probe: files <probe>.idle and <probe>.done
    pinned: bool = False  # the program and the server on one CPU
    variant: str = ""  # "" for the DLL as shipped, one of VARIANTS, or BEFORE
    dll: str = ""  # for BEFORE: the other build's DLL, as Windows sees its path
    samples: list = field(default_factory=list)  # one dict of parsed fields per run

    @property
    def key(self):
        return (self.arch, self.tree, self.contender, self.client, self.pinned, self.variant)


def run_job(job, server, pin_cpu, timeout, scratch):
    """Runs one measurement and records its parsed output line.

    The output goes to files, not pipes: the Wine services that the first program of a prefix starts
    inherit its handles and outlive it, so a pipe would never reach its end."""
    server.run_on({pin_cpu} if job.pinned else server.all_cpus)
    command = (["taskset", "--cpu-list", str(pin_cpu)] if job.pinned else []) + job.command
    probe_peaks = {}
    if job.probe:
        for moment in ("idle", "done"):
            job.probe.with_suffix("." + moment).unlink(missing_ok=True)
    out_path, err_path = scratch / "stdout.txt", scratch / "stderr.txt"
    readers_path().unlink(missing_ok=True)
    with open(out_path, "w") as out, open(err_path, "w") as err:
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                   env=dict(server.env, PALLWICK_BENCH_READERS_FILE=READERS_FILE, **variant_env(job)))
    deadline = time.monotonic() + timeout
    try:
        while process.poll() is None:
            if time.monotonic() > deadline:
                raise RuntimeError(f"{' '.join(command)} took more than {timeout} s")
            if job.probe:
                for moment in ("idle", "done"):
                    if moment not in probe_peaks and moment in out_path.read_text().split():
                        probe_peaks[moment] = vm_hwm(process.pid)
                        job.probe.with_suffix("." + moment).touch()
            time.sleep(0.01 if job.probe else 0.002)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    lines = [line.strip() for line in out_path.read_text().splitlines() if "=" in line]
    if not lines or (process.returncode != 0 and "seconds" not in parse_fields(lines[-1])):
        raise RuntimeError(f"{' '.join(command)} failed ({process.returncode}): {err_path.read_text().strip()}")
    fields = parse_fields(lines[-1])
    # A program that crashed after it printed its measurement (a thread of Wine's ending as the process
    # ends, say) keeps its figure, and its row says how often that happened.
    if process.returncode != 0:
        fields["exit"] = process.returncode
    readers_seen(fields)
    if job.probe:
        fields["host_idle"] = probe_peaks["idle"]
        fields["host_peak"] = probe_peaks["done"]
    job.samples.append(fields)


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


# The DLL's bench switches (src/automation/shared/module.cpp): listings read one at a time, as before read-ahead,
# and a fixed wait before every directory listing in our reader, outside the platform's lock (the model
# of a share, where each directory costs a round trip).
VARIANTS = {"sequential": {"PALLWICK_BENCH_SEQUENTIAL": "1"},
            "1 ms": {"PALLWICK_BENCH_LISTING_DELAY_MS": "1"},
            "1 ms sequential": {"PALLWICK_BENCH_SEQUENTIAL": "1", "PALLWICK_BENCH_LISTING_DELAY_MS": "1"}}
# The build measured beside the registered one (--baseline), its objects made from its own DLL
# (PALLWICK_BENCH_DLL, bench/win32/late_bound.cpp), in the same rounds.
BEFORE = "before"
BEFORE_RUNS = {("deep", "FileScanRecursive *.*"), ("million", "FileScanRecursive *.*"), ("broad", "DirScanRecursive")}
# Reading ahead by its pace, beside the build before: the wide tree's listings, which must be no slower.
BEFORE_RUNS |= {("deep", "DirScanRecursive"), ("wide", "DirScanRecursive"), ("wide", "DirScanSimple")}


def variant_env(job):
    if job.variant == BEFORE:
        return {"PALLWICK_BENCH_DLL": job.dll}
    return VARIANTS.get(job.variant, {})


# The variants measured beside each call, from the C++ client: (tree, contender) -> variants.
VARIANT_RUNS = {("deep", "DirScanRecursive"): ["sequential", "1 ms", "1 ms sequential"],
                ("deep", "FileScanRecursive *.*"): ["sequential", "1 ms", "1 ms sequential"],
                ("deep", "FileScanRecursive *.txt"): ["sequential", "1 ms", "1 ms sequential"],
                ("million", "FileScanRecursive *.*"): ["sequential"],
                ("broad", "DirScanRecursive"): ["sequential"],

                ("deep", "Scan Find"): ["sequential", "1 ms", "1 ms sequential"]}


def make_jobs(arch, programs, bench_dir, drive_root, trees, baseline=None):
    loader = LOADERS[arch]
    tools = Path(os.environ["WINEPREFIX"]) / "drive_c" / "windows" / TOOLS[arch]
    raw_walk, dispatch = str(programs / "raw_walk.exe"), str(programs / "dispatch_bench.exe")
    cscript = [loader, str(tools / "cscript.exe"), "//nologo"]
    call_script, fso_script = windows_path(bench_dir / "vbs" / "pallwick_call.vbs"), windows_path(bench_dir / "vbs" / "fso_walk.vbs")
    jobs = []

    def tree_path(tree):
        return f"C:\\bench\\{tree}"

    def pallwick(tree, method, pattern=None, probe=None):
        if tree not in trees:
            return
        contender = f"{method} {pattern}" if pattern else method
        command = [loader, dispatch, "call", method, tree_path(tree)] + ([pattern] if pattern else [])
        jobs.append(Job(arch, tree, contender, "C++", command))
        for variant in VARIANT_RUNS.get((tree, contender), []):
            jobs.append(Job(arch, tree, contender, "C++", command, variant=variant))
        if baseline and (tree, contender) in BEFORE_RUNS:
            jobs.append(Job(arch, tree, contender, "C++", command, variant=BEFORE, dll=baseline))
        vbs = cscript + [call_script, method, tree_path(tree), pattern or "-"]
        if probe:
            vbs.append(f"C:\\bench\\{probe.name}")
        jobs.append(Job(arch, tree, contender, "VBScript", vbs, probe=probe))

    for tree in (tree for tree in TREES if tree in trees):
        jobs.append(Job(arch, tree, "raw", "C++", [loader, raw_walk, tree_path(tree), "recursive"]))
        if tree not in WITHOUT_FSO:
            jobs.append(Job(arch, tree, "fso", "VBScript", cscript + [fso_script, tree_path(tree)]))
    jobs += split_jobs(arch, loader, raw_walk, trees)
    if "wide" in trees:
        jobs.append(Job(arch, "wide", "raw1", "C++", [loader, raw_walk, tree_path("wide"), "one-level"]))
    if "deep" in trees:
        jobs.append(Job(arch, "deep", "raw2", "C++", [loader, raw_walk, tree_path("deep"), "two-pass"]))
    pallwick("deep", "DirScanRecursive")
    pallwick("deep", "FileScanRecursive", "*.*", probe=drive_root / f"probe-{arch}")
    pallwick("deep", "FileScanRecursive", "*.txt")
    pallwick("wide", "DirScanRecursive")
    pallwick("wide", "DirScanSimple")
    pallwick("flat", "FileScanSimple", "*.*")
    pallwick("flat", "GetProperties")
    pallwick("million", "FileScanRecursive", "*.*")
    pallwick("broad", "DirScanRecursive")
    # The Scan object: For Each over Find reading each entry's Path, Size and Modified, and WriteCsv,
    # beside the raw walk and the FileSystemObject walk that read the same facts.
    for tree in ("deep", "million"):
        if tree not in trees:
            continue
        jobs.append(Job(arch, tree, "rawfacts", "C++", [loader, raw_walk, tree_path(tree), "facts"]))
        if tree not in WITHOUT_FSO:
            jobs.append(Job(arch, tree, "fsofacts", "VBScript", cscript + [fso_script, tree_path(tree), "facts"]))
        command = [loader, dispatch, "scan", tree_path(tree)]
        jobs.append(Job(arch, tree, "Scan Find", "C++", command))
        for variant in VARIANT_RUNS.get((tree, "Scan Find"), []):
            jobs.append(Job(arch, tree, "Scan Find", "C++", command, variant=variant))
    if "deep" in trees:
        jobs.append(Job(arch, "deep", "Scan WriteCsv", "C++",
                        [loader, dispatch, "csv", tree_path("deep"), f"C:\\bench\\deep-{arch}.csv"]))
    # What changed since last time, beside For Each over Find of the same tree.
    changes = str(programs / "changes_bench.exe")
    for tree in ("deep", "million"):
        if tree not in trees:
            continue
        snapshot = f"C:\\bench\\{tree}-{arch}.pws"
        jobs.append(Job(arch, tree, "Scan WriteSnapshot", "C++", [loader, changes, "snapshot", tree_path(tree), snapshot]))
        jobs.append(Job(arch, tree, "Scan Changes", "C++", [loader, changes, "changes", tree_path(tree), snapshot, "0"]))
        jobs.append(Job(arch, tree, "Scan Changes 1%", "C++",
                        [loader, changes, "changes", tree_path(tree), snapshot, str(CHURN_PER_MILLE)]))
    if "collections" in trees:
        for entries in (100_000, 1_000_000):
            jobs.append(Job(arch, "collections", str(entries), "C++", [loader, dispatch, "collections", str(entries)]))
    return jobs


def pinned_twin(job):
    return Job(job.arch, job.tree, job.contender, job.client, job.command, probe=job.probe, pinned=True,
               variant=job.variant, dll=job.dll)


# --- the table -------------------------------------------------------------------------------------

LABELS = {"raw": "raw FindFirstFileExW walk (floor)", "raw1": "raw one-level listing",
          "raw2": "raw two-pass walk: directories, then *.* in each",
          "fso": "FileSystemObject walk",
          "rawfacts": "raw walk reading each file's path, size and local date (floor of a scan)",
          "fsofacts": "FileSystemObject walk reading Size and DateLastModified",
          "Scan Find": "Scan: For Each over Find reading Path, Size, Modified, from C++",
          "Scan WriteCsv": "Scan: WriteCsv, from C++",
          "Scan WriteSnapshot": "Scan: WriteSnapshot, from C++",
          "Scan Changes": "Scan: Changes of an unchanged tree and For Each over them, from C++",
          "Scan Changes 1%": "Scan: Changes with 1% of the files changed, added, removed, moved, from C++"}
TARGETS = {  # (tree, contender): most times the raw walk, as shipped (reading ahead)
    ("deep", "DirScanRecursive"): 0.75,
    ("deep", "FileScanRecursive *.*"): 0.75,
    ("deep", "FileScanRecursive *.txt"): 1.2,
    ("wide", "DirScanRecursive"): 1.15,
    ("wide", "DirScanSimple"): 1.3,
    ("flat", "FileScanSimple *.*"): 1.3,
    ("flat", "GetProperties"): 1.5,
    ("million", "FileScanRecursive *.*"): 1.3,
}
LATENCY_TARGET = 5.0  # reading ahead at least this many times faster than sequential, 1 ms per listing
FSO_TARGETS = {  # (tree, contender): most times the FileSystemObject walk of the same tree
    ("deep", "FileScanRecursive *.*"): 0.6,
}
# (tree, contender): (baseline contender, its client, most times the baseline)
RELATIVE_TARGETS = {
    ("deep", "Scan Find"): [("rawfacts", "C++", 0.7), ("fsofacts", "VBScript", 0.2)],
    ("million", "Scan Find"): [("rawfacts", "C++", 1.3)],
    ("deep", "Scan WriteCsv"): [("rawfacts", "C++", 1.5)],
}
for _tree in ("deep", "million"):
    RELATIVE_TARGETS[(_tree, "Scan WriteSnapshot")] = [("Scan Find", "C++", 1.2)]
    RELATIVE_TARGETS[(_tree, "Scan Changes")] = [("Scan Find", "C++", 1.25)]
    RELATIVE_TARGETS[(_tree, "Scan Changes 1%")] = [("Scan Find", "C++", 1.25)]
COLLECTION_STEPS = [("add", "DirList.Add keyed paths", "added", lambda n: n),
                    ("foreach", "For Each over DirList", "enumerated", lambda n: n),
                    ("remove", "RemoveFromDirList (half match)", "kept", lambda n: n // 2),
                    ("clean", "CleanDirList", "left", lambda n: 0)]
COLLECTION_TARGET = 15.0
MEMORY_TARGET_MIB = 64  # growth during the listing of "deep"
MEMORY_PER_FILE_TARGET = {"x64": 300}  # bytes of growth per listed file
# What reading ahead adds to the C++ client's peak over the same walk read sequentially.
READ_AHEAD_MEMORY_TARGET_MIB = 8
READ_AHEAD_MEMORY_ROWS = [("broad", "DirScanRecursive")]
MEMORY_ROWS = [("deep", "FileScanRecursive *.*", "VBScript", "cscript peak", "VmHWM"),
               ("deep", "FileScanRecursive *.*", "C++", "C++ client peak", "PeakWorkingSetSize"),
               ("million", "FileScanRecursive *.*", "C++", "C++ client peak", "PeakWorkingSetSize"),
               ("million", "Scan Find", "C++", "C++ client peak", "PeakWorkingSetSize")]
SCAN_MEMORY_TARGET_MIB = 16  # growth over an idle Scan object while Find of "million" is enumerated
SNAPSHOT_BYTES_TARGET = 40  # bytes of a snapshot per entry


def changes_rows(by_key, arch, width):
    """The snapshot's bytes per entry, and the growth over an idle Scan object while Changes runs."""
    blank = [("", "", "")] * (width - 1)
    rows = []
    for tree in ("deep", "million"):
        snapshot = by_key.get((arch, tree, "Scan WriteSnapshot", "C++", False, ""))
        if snapshot and snapshot.samples:
            per_entry = statistics.median(int(s["bytes"]) / int(s["result"]) for s in snapshot.samples)
            rows.append((arch, f"size: snapshot of {tree}", [(f"{per_entry:.1f} B per entry", "", "")] + blank,
                         f"<= {SNAPSHOT_BYTES_TARGET} B per entry", verdict_of([per_entry <= SNAPSHOT_BYTES_TARGET])))
        for contender in ("Scan Changes", "Scan Changes 1%"):
            job = by_key.get((arch, tree, contender, "C++", False, ""))
            if not job or not job.samples:
                continue
            grown = statistics.median(int(s["peak"]) - int(s["peak_idle"]) for s in job.samples)
            rows.append((arch, f"memory: C++ client peak during {tree} {contender} (PeakWorkingSetSize)",
                         [(f"+{grown / MIB:.1f} MiB", "", "")] + blank, f"<= +{SCAN_MEMORY_TARGET_MIB} MiB",
                         verdict_of([grown <= SCAN_MEMORY_TARGET_MIB * MIB])))
    return rows


def figure(job, name="seconds"):
    """The median of a measurement and its spread, (slowest - fastest) / median."""
    values = [float(sample[name]) for sample in job.samples]
    median = statistics.median(values)
    return median, (max(values) - min(values)) / median if median > 0 else 0.0


def result_text(job):
    """The one result a contender reports, to compare with the tree's known contents."""
    sample = job.samples[-1]
    return sample["result"] if "result" in sample else f"dirs={sample['dirs']} files={sample['files']}"


def wrong_result(job):
    expected, got = EXPECTED.get((job.tree, job.contender)), result_text(job)
    return None if expected is None or got == expected else f"WRONG RESULT {got} (expected {expected})"


def crashes_of(job):
    crashed = sum(1 for sample in job.samples if "exit" in sample)
    return f"CRASHED AFTER MEASURING in {crashed} of {len(job.samples)} runs" if crashed else None


def verdict_of(checks):
    return ("PASS" if all(checks) else "MISS") if checks else ""


def build_rows(jobs, arches, modes):
    """Rows of (arch, line, one (median, spread, ratio) triple per mode, target, verdict)."""
    by_key = {job.key: job for job in jobs}
    rows = []
    blank = ("", "", "")
    for arch in arches:
        trees = [tree for tree in TREES if (arch, tree, "raw", "C++", False, "") in by_key]
        for tree in trees:
            for job in (job for job in jobs if job.arch == arch and job.tree == tree and not job.pinned):
                cells, verdicts, wrong, crashed = [], [], None, None
                for pinned in modes:
                    measured = by_key[job.key[:4] + (pinned, job.variant)]
                    raw_seconds = figure(by_key[(arch, tree, "raw", "C++", pinned, "")])[0]
                    fso = by_key.get((arch, tree, "fso", "VBScript", pinned, ""))
                    seconds, spread = figure(measured)
                    cells.append((f"{seconds:.3f} s", f"{spread:.0%}", f"{seconds / raw_seconds:.2f}x"))
                    checks = []
                    if job.variant == "1 ms":
                        sequential = figure(by_key[job.key[:4] + (pinned, "1 ms sequential")])[0]
                        checks.append(seconds * LATENCY_TARGET <= sequential)
                    if (tree, job.contender) in TARGETS and not job.variant:
                        checks.append(seconds <= TARGETS[(tree, job.contender)] * raw_seconds)
                    if (tree, job.contender) in FSO_TARGETS and fso and not job.variant:
                        checks.append(seconds <= FSO_TARGETS[(tree, job.contender)] * figure(fso)[0])
                    for baseline, client, factor in RELATIVE_TARGETS.get((tree, job.contender), []) if not job.variant else []:
                        base = by_key.get((arch, tree, baseline, client, pinned, ""))
                        if base:
                            checks.append(seconds <= factor * figure(base)[0])
                    verdicts.append(verdict_of(checks))
                    wrong = wrong or wrong_result(measured)
                    crashed = crashed or crashes_of(measured)
                target = []
                if job.variant == "1 ms":
                    target.append(f">= {LATENCY_TARGET:g}x faster than 1 ms sequential")
                if (tree, job.contender) in TARGETS and not job.variant:
                    target.append(f"<= {TARGETS[(tree, job.contender)]}x raw")
                if (tree, job.contender) in FSO_TARGETS and not job.variant:
                    target.append(f"<= {FSO_TARGETS[(tree, job.contender)]}x FSO walk")
                for baseline, _, factor in RELATIVE_TARGETS.get((tree, job.contender), []) if not job.variant else []:
                    target.append(f"<= {factor}x {baseline}")
                label = LABELS.get(job.contender, f"{job.contender} from {job.client}")
                if job.variant:
                    label += f" [{job.variant}]"
                verdict = wrong or " / ".join(verdicts) if any(verdicts) or wrong else ""
                verdict = "; ".join(part for part in (verdict, crashed) if part)
                rows.append((arch, f"{tree}: {label}", cells, ", ".join(target), verdict))
        if (arch, "collections", "100000", "C++", False, "") in by_key:
            for step, label, check, expected in COLLECTION_STEPS:
                cells, verdicts, wrong = [], [], None
                for pinned in modes:
                    small = by_key[(arch, "collections", "100000", "C++", pinned, "")]
                    large = by_key[(arch, "collections", "1000000", "C++", pinned, "")]
                    (t_small, _), (t_large, spread) = figure(small, step), figure(large, step)
                    ratio = t_large / t_small if t_small > 0 else float("inf")
                    cells.append((f"{t_small:.3f} s / {t_large:.3f} s", f"{spread:.0%}", f"{ratio:.1f}x"))
                    verdicts.append(verdict_of([ratio <= COLLECTION_TARGET]))
                    for job, entries in ((small, 100_000), (large, 1_000_000)):
                        got = int(job.samples[-1][check])
                        if got != expected(entries):
                            wrong = f"WRONG RESULT {check}={got} at {entries} (expected {expected(entries)})"
                rows.append((arch, f"collections: {label}, 10^5 / 10^6", cells,
                             f"10^6 <= {COLLECTION_TARGET:g}x 10^5", wrong or " / ".join(verdicts)))
        for tree, contender, client, what, source in MEMORY_ROWS:
            job = by_key.get((arch, tree, contender, client, False, ""))
            if not job:
                continue
            if client == "VBScript":
                grown = statistics.median(s["host_peak"] - s["host_idle"] for s in job.samples)
                idle = statistics.median(s["host_idle"] for s in job.samples)
            else:
                grown = statistics.median(int(s["peak"]) - int(s["peak_idle"]) for s in job.samples)
                idle = statistics.median(int(s["peak_idle"]) for s in job.samples)
            per_file = grown / int(EXPECTED[(tree, contender)])
            target, checks = [], []
            if contender == "Scan Find":
                target.append(f"<= +{SCAN_MEMORY_TARGET_MIB} MiB")
                checks.append(grown <= SCAN_MEMORY_TARGET_MIB * MIB)
            elif tree == "deep":
                target.append(f"< +{MEMORY_TARGET_MIB} MiB")
                checks.append(grown < MEMORY_TARGET_MIB * MIB)
            if arch in MEMORY_PER_FILE_TARGET and contender != "Scan Find":
                target.append(f"<= {MEMORY_PER_FILE_TARGET[arch]} B per file")
                checks.append(per_file <= MEMORY_PER_FILE_TARGET[arch])
            cells = [(f"+{grown / MIB:.1f} MiB", f"{per_file:.0f} B per file", f"idle {idle / MIB:.1f} MiB")]
            rows.append((arch, f"memory: {what} during {tree} {contender} ({source})",
                         cells + [blank] * (len(modes) - 1), ", ".join(target), verdict_of(checks)))
        for tree, contender in READ_AHEAD_MEMORY_ROWS:
            sequential = by_key.get((arch, tree, contender, "C++", False, "sequential"))
            # The build before (--baseline) read ahead too: its line shows what the bound changed.
            for variant, label in (("", "read ahead"), (BEFORE, "read ahead by the build before")):
                ahead = by_key.get((arch, tree, contender, "C++", False, variant))
                if not ahead or not sequential:
                    continue
                grown, grown_sequential = (statistics.median(int(s["peak"]) - int(s["peak_idle"]) for s in job.samples)
                                           for job in (ahead, sequential))
                cells = [(f"+{grown / MIB:.1f} MiB", f"sequential +{grown_sequential / MIB:.1f} MiB",
                          f"{(grown - grown_sequential) / MIB:+.1f} MiB")]
                rows.append((arch, f"memory: C++ client peak during {tree} {contender}, {label} (PeakWorkingSetSize)",
                             cells + [blank] * (len(modes) - 1), f"<= +{READ_AHEAD_MEMORY_TARGET_MIB} MiB over sequential",
                             verdict_of([grown - grown_sequential <= READ_AHEAD_MEMORY_TARGET_MIB * MIB])))
        rows += changes_rows(by_key, arch, len(modes))
    return rows


HEAP_PER_FILE_TARGET = {("million", "x64"): 48, ("million", "x86"): 40, ("deep", "x64"): 64, ("deep", "x86"): 64}
TIME_REGRESSION_TARGET = 1.05  # most times the build before, median against median


def compact_rows(jobs, arches):
    """Heap in use per listed file after FileScanRecursive "*.*", and the times of the call and of a
    For Each over FileList that reads every path, beside the build before (--baseline)."""
    by_key = {job.key: job for job in jobs}
    lines = []
    for arch in arches:
        for tree in ("deep", "million"):
            now = by_key.get((arch, tree, "FileScanRecursive *.*", "C++", False, ""))
            before = by_key.get((arch, tree, "FileScanRecursive *.*", "C++", False, BEFORE))
            if not now or not now.samples:
                continue
            files = int(EXPECTED[(tree, "FileScanRecursive *.*")])

            def per_file(job):
                return statistics.median((int(s["heap"]) - int(s["heap_idle"])) / files for s in job.samples)

            heap_now = per_file(now)
            target = HEAP_PER_FILE_TARGET.get((tree, arch))
            cells = [f"{per_file(before):.1f} B" if before else "", f"{heap_now:.1f} B",
                     f"{per_file(before) / heap_now:.1f}x less" if before else ""]
            verdict = verdict_of([heap_now <= target]) if target else ""
            lines.append((arch, f"{tree}: heap in use per listed file after the call", *cells,
                          f"<= {target} B" if target else "", verdict))
            for name, label in (("seconds", "FileScanRecursive *.*"), ("foreach", "For Each over FileList, every path read")):
                t_now = figure(now, name)[0]
                t_before = figure(before, name)[0] if before else None
                ratio = t_now / t_before if t_before else None
                lines.append((arch, f"{tree}: {label}", f"{t_before:.3f} s" if t_before else "", f"{t_now:.3f} s",
                              f"{ratio:.3f}x" if ratio else "", f"<= {TIME_REGRESSION_TARGET}x before",
                              verdict_of([ratio <= TIME_REGRESSION_TARGET]) if ratio else ""))
    return ("arch", "measurement", "before", "now", "now / before", "target", "verdict"), lines


def header(modes):
    cells = []
    for pinned in modes:
        prefix = "pinned " if pinned else ""
        cells += [f"{prefix}median", f"{prefix}spread", f"{prefix}vs raw"]
    return ("arch", "measurement", *cells, "target", "verdict" + (" (unpinned / pinned)" if len(modes) > 1 else ""))


def flat_rows(rows):
    return [(arch, line, *(cell for triple in cells for cell in triple), target, verdict)
            for arch, line, cells, target, verdict in rows]


def plain_table(head, rows):
    widths = [max(len(str(row[i])) for row in [head] + rows) for i in range(len(head))]
    return "\n".join("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip()
                     for row in [head] + rows)


def markdown_table(head, rows):
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    lines += ["| " + " | ".join(str(cell) for cell in row) + " |" for row in rows]
    return "\n".join(lines)


# --- main ------------------------------------------------------------------------------------------


def baseline_dll(baseline, arch):
    if not baseline:
        return None
    dll = baseline / f"bench-{arch}" / "src" / "automation" / "Pallwick.dll"
    if not dll.exists():
        raise SystemExit(f"no DLL of the build before: {dll}")
    return windows_path(dll.resolve())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--builds", type=Path, required=True, help="folder holding bench-x86 and bench-x64")
    parser.add_argument("--out", type=Path, required=True, help="folder for results.md and results.json")
    parser.add_argument("--runs", type=int, default=5, help="rounds (default 5)")
    parser.add_argument("--arch", action="append", choices=sorted(LOADERS), help="default: both")
    parser.add_argument("--tree", action="append", choices=list(TREES) + ["collections"],
                        help="measure only this tree (repeatable; default: every tree and the collections)")
    parser.add_argument("--pin", nargs="?", type=int, const=-1, metavar="CPU",
                        help="also run every contender with its wineserver on one CPU (default: the last one "
                             "this process may use), and report those figures beside the unpinned ones")
    parser.add_argument("--timeout", type=int, default=600, help="seconds allowed for one measurement")
    parser.add_argument("--baseline", type=Path,
                        help="folder holding bench-x86 and bench-x64 builds of another commit, whose DLLs are "
                             "measured beside the registered ones (FileScanRecursive of deep and million, DirScanRecursive of broad)")
    parser.add_argument("--order", type=int, default=1,
                        help="chooses the orders of the contenders, round by round (the same number, the same orders)")
    options = parser.parse_args()
    arches = options.arch or ["x86", "x64"]
    trees = options.tree or list(TREES) + ["collections"]
    modes = [False] if options.pin is None else [False, True]
    pin_cpu = max(os.sched_getaffinity(0)) if options.pin in (None, -1) else options.pin
    bench_dir = Path(__file__).resolve().parent
    drive_root = Path(os.environ["WINEPREFIX"]) / "drive_c" / "bench"
    env = dict(os.environ)

    started = time.monotonic()
    options.out.mkdir(parents=True, exist_ok=True)
    ensure_trees(drive_root, [tree for tree in TREES if tree in trees])
    jobs = [job for arch in arches
            for job in make_jobs(arch, options.builds / f"bench-{arch}" / "bench", bench_dir, drive_root, trees,
                                 baseline_dll(options.baseline, arch))]
    if len(modes) > 1:
        jobs += [pinned_twin(job) for job in jobs]
    print(f"load before: {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f} {os.getloadavg()[2]:.2f}"
          + (f"; pinned runs on CPU {pin_cpu}" if len(modes) > 1 else ""), flush=True)

    server = Server(env, options.out)
    try:
        # One untimed walk of each tree first, so that no contender pays for a cold cache.
        for job in jobs:
            if job.contender == "raw" and not job.pinned:
                run_job(job, server, pin_cpu, options.timeout, options.out)
                job.samples.clear()

        # Shuffled rather than rotated: a rotation keeps every contender behind the same one, so whatever
        # one program leaves behind (a busy server, a cache it filled) would weigh on the same figure in
        # every round. The same --order gives the same orders, so that a run can be repeated as it was.
        order = random.Random(options.order)
        for round_number in range(options.runs):
            for job in order.sample(jobs, len(jobs)):
                run_job(job, server, pin_cpu, options.timeout, options.out)
            print(f"round {round_number + 1} of {options.runs} done after {time.monotonic() - started:.0f} s, "
                  f"load {os.getloadavg()[0]:.2f}", flush=True)
    finally:
        server.stop()

    head, rows = header(modes), flat_rows(build_rows(jobs, arches, modes))
    compact_head, compact = compact_rows(jobs, arches)
    split_head, split = split_rows(jobs, arches)
    print()
    print(plain_table(head, rows))
    print()
    print(plain_table(compact_head, compact))
    print()
    print(plain_table(split_head, split))
    (options.out / "results.md").write_text(markdown_table(head, rows) + "\n\n" + markdown_table(compact_head, compact) + "\n\n"
                                            + markdown_table(split_head, split) + "\n")
    (options.out / "results.json").write_text(json.dumps(
        [{"arch": j.arch, "tree": j.tree, "contender": j.contender, "client": j.client, "pinned": j.pinned,
          "variant": j.variant, "samples": j.samples} for j in jobs], indent=1) + "\n")
    print(f"\n{options.runs} runs of each in {time.monotonic() - started:.0f} s; "
          f"tables in {options.out / 'results.md'}")
    # A missed target is a finding for the table; a wrong result means a figure measured nothing, and a
    # crash is a fault to look at.
    return 1 if any(row[-1].startswith("WRONG") or "CRASHED" in row[-1] for row in rows) else 0


if __name__ == "__main__":
    sys.exit(main())
