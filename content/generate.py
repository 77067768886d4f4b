#!/usr/bin/python3
"""Makes every resource of the manifest into a content folder.

    /usr/bin/python3 generate.py --out DIR [--stamp FILE] [--jobs N]

The new content is made beside DIR and then put in its place folder by folder, so a failed
run leaves the previous content as it was and no stale file survives a successful one."""
import argparse
import multiprocessing
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from gen import manifest as mf  # noqa: E402


def _job(task):
    section, name, vals, entry, out_root, tmp_dir = task
    from gen import audio, data, draw
    path = os.path.join(out_root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    try:
        if section == "pictures":
            draw.render(path, entry["size"], mf.substitute(entry["draw"], vals))
        elif section == "sounds":
            audio.make(path, tmp_dir, name, entry, vals, lambda v: mf.substitute(v, vals))
        else:
            data.make(path, name, entry)
    except Exception as e:  # one clear line per failing name; the run then fails
        return "%s: %s: %s" % (name, type(e).__name__, e)
    return None


def _cost(task):
    section, _, _, entry, _, _ = task
    if section == "sounds":
        return 3 if entry.get("synth") != "music" else 50
    if section == "pictures":
        w, h = entry["size"]
        return 1 + w * h // 40000
    return 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--stamp")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--manifest", default=os.path.join(HERE, "manifest.json"))
    args = ap.parse_args()

    start = time.time()
    man = mf.load(args.manifest)
    problems = mf.self_check(man)
    if problems:
        for p in problems:
            print("content: manifest: " + p, file=sys.stderr)
        return 1

    out = os.path.abspath(args.out)
    parent = os.path.dirname(out)
    os.makedirs(parent, exist_ok=True)
    work = tempfile.mkdtemp(prefix=".content-", dir=parent)
    tmp_dir = tempfile.mkdtemp(prefix=".content-wav-", dir=parent)
    tasks = [(sec, name, vals, entry, work, tmp_dir) for sec, name, vals, entry in mf.all_items(man)]
    tasks.sort(key=_cost, reverse=True)
    with multiprocessing.Pool(args.jobs) as pool:
        errors = [e for e in pool.imap_unordered(_job, tasks) if e]
    shutil.rmtree(tmp_dir, ignore_errors=True)
    if errors:
        for e in sorted(errors):
            print("content: " + e, file=sys.stderr)
        shutil.rmtree(work, ignore_errors=True)
        return 1

    # The content folder is also CMake's build folder of content/, so only the top-level
    # folders the manifest fills are replaced (and those a previous run made are removed).
    record = os.path.join(out, ".content-folders")
    tops = sorted(os.listdir(work))
    previous = []
    if os.path.exists(record):
        with open(record) as f:
            previous = [line.strip() for line in f if line.strip()]
    os.makedirs(out, exist_ok=True)
    for top in sorted(set(tops) | set(previous)):
        target = os.path.join(out, top)
        if os.path.lexists(target):
            aside = os.path.join(work, ".old-" + top)
            os.rename(target, aside)
        if top in tops:
            os.rename(os.path.join(work, top), target)
    shutil.rmtree(work, ignore_errors=True)
    with open(record, "w") as f:
        f.write("\n".join(tops) + "\n")
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("%d files\n" % len(tasks))
    print("content: %d files in %s (%.1f s)" % (len(tasks), out, time.time() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
