"""Loads the content manifest and expands its name patterns."""
import itertools
import json
import re

FIELD = re.compile(r"%[ds]")
PARAM = re.compile(r"\$(\d)([+-]\d+)?")


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def _range_values(rng, lists):
    if isinstance(rng, str) and rng.startswith("@"):
        return list(lists[rng[1:]])
    if isinstance(rng, dict):
        return list(rng["values"])
    lo, hi = rng
    return list(range(lo, hi + 1))


def expand(entry, lists):
    """Returns [(name, values)] for one entry, in manifest order."""
    pattern = entry["name"]
    fields = len(FIELD.findall(pattern))
    if "tuples" in entry:
        combos = [tuple(t) for t in entry["tuples"]]
    elif fields == 0:
        combos = [()]
    else:
        ranges = [_range_values(s, lists) for s in entry["for"]]
        if entry.get("zip"):
            combos = [tuple([v] * fields) for v in ranges[0]]
        else:
            combos = list(itertools.product(*ranges))
    out = []
    for vals in combos:
        if len(vals) != fields:
            raise ValueError("%s: %d fields, %d values" % (pattern, fields, len(vals)))
        it = iter(vals)
        out.append((FIELD.sub(lambda m: str(next(it)), pattern), vals))
    return out


def substitute(value, vals):
    """Resolves "$1", "$2+1", "c$1" style references to the entry's field values."""
    if isinstance(value, dict):
        return {k: substitute(v, vals) for k, v in value.items()}
    if isinstance(value, list):
        return [substitute(v, vals) for v in value]
    if not isinstance(value, str) or "$" not in value:
        return value

    def one(m):
        v = vals[int(m.group(1)) - 1]
        if m.group(2):
            v = int(v) + int(m.group(2))
        return str(v)

    whole = PARAM.fullmatch(value)
    if whole:
        v = vals[int(whole.group(1)) - 1]
        if whole.group(2):
            return int(v) + int(whole.group(2))
        return v
    return PARAM.sub(one, value)


def all_items(manifest):
    """Yields (section, name, values, entry) for every expanded name."""
    lists = manifest.get("lists", {})
    for section in ("pictures", "sounds", "data"):
        for entry in manifest[section]:
            for name, vals in expand(entry, lists):
                yield section, name, vals, entry


def resolve(name, roots, exists):
    """The search rule of the file layer: every root in order, then the content root."""
    for r in roots:
        if exists(r + "/" + name):
            return r + "/" + name
    if exists(name):
        return name
    return None


def self_check(manifest):
    """Returns a list of problems: duplicate names, names another file shadows, lookups that miss."""
    problems = []
    names = set()
    for _, name, _, _ in all_items(manifest):
        if name in names:
            problems.append("duplicate name: " + name)
        names.add(name)
    roots = manifest["roots"]
    for name in sorted(names):
        got = resolve(name, roots, names.__contains__)
        if got != name:
            problems.append("%s resolves to %s" % (name, got))
    for look in manifest.get("lookups", []):
        got = resolve(look["as"], roots, names.__contains__)
        want = None if look.get("absent") else look["is"]
        if got != want:
            problems.append("lookup %s resolves to %s, not %s" % (look["as"], got, want))
    for written in manifest.get("gameWritten", []):
        if written in names:
            problems.append("game-written file in the manifest: " + written)
    return problems
