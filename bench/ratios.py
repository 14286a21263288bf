#!/usr/bin/env python3
"""Ratios of benchmark rows against their peers from one Google Benchmark run.

Reads the JSON that --benchmark_out wrote (every repetition, not only the
aggregates) and prints one Markdown table row per subject and peer: the
median time of each, the ratio of the medians, and the spread of the ratio
over the repetitions (the lowest and the highest of subject / peer taken
repetition by repetition).

    ratios.py RUN.json SUBJECT=PEER [SUBJECT=PEER ...]

SUBJECT and PEER are benchmark names without their arguments: Walk_Rt=Walk_Std
pairs Walk_Rt with Walk_Std and Length_Rt/200 with Length_Std/200, and
TextToReal=Strtod pairs TextToReal/typed with Strtod/typed. A "*" stands for
any start of a name, the same on both sides: *_Rt=*_Std pairs every X_Rt with
its X_Std.
"""
import json
import statistics
import sys


def runs_by_name(path):
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b["run_name"]
        factor = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        runs.setdefault(name, []).append(b["real_time"] * factor)
    return runs


def split(name):
    family, _, rest = name.partition("/")
    return family, rest


def figure(ns):
    return f"{ns:.3g}" if ns < 100 else f"{ns:.0f}"


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    runs = runs_by_name(argv[1])
    print("| subject | median ns | peer | median ns | ratio | spread |")
    print("|---|---|---|---|---|---|")
    for pair in argv[2:]:
        subject, peer = pair.split("=")
        for name, times in sorted(runs.items()):
            family, rest = split(name)
            stem = subject.replace("*", "")
            if "*" in subject:
                if not family.endswith(stem):
                    continue
                peer_family = peer.replace("*", family[: len(family) - len(stem)])
            elif family == subject:
                peer_family = peer
            else:
                continue
            peer_name = peer_family + ("/" + rest if rest else "")
            if peer_name not in runs:
                continue
            peer_times = runs[peer_name]
            ratios = [a / b for a, b in zip(times, peer_times)]
            m, pm = statistics.median(times), statistics.median(peer_times)
            print(f"| {name} | {figure(m)} | {peer_name} | {figure(pm)} | {m / pm:.2f}x "
                  f"| {min(ratios):.2f}-{max(ratios):.2f}x |")


if __name__ == "__main__":
    main(sys.argv)
