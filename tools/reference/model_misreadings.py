#!/usr/bin/env python3
"""Which expectation files catch which misreading of the analysis rules.

Runs pitch_model.py with one plausible misreading at a time (a small source
edit) and lists the expectation files whose contents then change. A misreading
that no file catches is one the C++ could make without the cross-check test
noticing.

Usage: model_misreadings.py [--jobs N] [NAME ...]
"""

import argparse
import concurrent.futures
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
MODEL = os.path.join(HERE, "pitch_model.py")
FIXTURES = os.path.join(HERE, "..", "..", "tests", "fixtures", "analysis-reference")

UPDATE = """        if d != 0 and not math.isnan(d):
            self.stab.update(d)
"""

# name: (what the misreading is, [(text in the model, replacement), ...])
MISREADINGS = {
    "sum_in_float": ("left + right summed in float", [
        ("s = float(left) + float(right)", "s = to_float32(float(left) + float(right))")]),
    "no_denormal_offset": ("y2 without the 1e-25 offset", [
        ("self.y2 = self.y1 + 1e-25", "self.y2 = self.y1")]),
    "cutoff_always_3000": ("cut-off 3000 Hz even above half the rate", [
        ("f = self.cutoff if self.cutoff < 3000 else 3000.0", "f = 3000.0")]),
    "longest_half_up": ("longest period rounded half up", [
        ("self.longest = round_half_even(rate * 0.03333333333333333)",
         "self.longest = int(math.floor(rate * 0.03333333333333333 + 0.5))")]),
    "longest_exclusive": ("a distance of the longest period skipped", [
        ("self.shortest <= d <= self.longest", "self.shortest <= d < self.longest")]),
    "shortest_exclusive": ("a distance of the shortest period skipped", [
        ("self.shortest <= d <= self.longest", "self.shortest < d <= self.longest")]),
    "step_without_plus_one": ("match step trunc(d / 22) instead of trunc(d / 22) + 1", [
        ("step = trunc(d / 22) + 1", "step = max(1, trunc(d / 22))")]),
    "peak_of_values": ("peak of the values instead of the magnitudes", [
        ("peak = max(peak, a, b, -a, -b)", "peak = max(peak, a, b)")]),
    "sum_rounded_to_float": ("match sum kept in float", [
        ("total = total + abs(a - b)", "total = to_float32(total + abs(a - b))")]),
    "score_limit_inclusive": ("a score of exactly 0.15 accepted", [
        ("score < 0.15 and", "score <= 0.15 and")]),
    "ties_to_newer": ("equal scores go to the newer entry", [
        ("score < best_score", "score <= best_score")]),
    "refinement_signs": ("refinement fractions with swapped signs", [
        ("best_d - ieee_div(c0 - t, c0 - c1) + ieee_div(m0 - t, m0 - m1)",
         "best_d + ieee_div(c0 - t, c0 - c1) - ieee_div(m0 - t, m0 - m1)")]),
    "match_keeps_older": ("a match does not drop the older entries", [
        ("self.oldest = wrap12(best)\n", "pass\n")]),
    "match_keeps_matched": ("a match drops the older entries but keeps the matched one", [
        ("self.oldest = wrap12(best)", "self.oldest = best")]),
    "list_of_ten": ("at most 10 live crossings", [
        ("            if self.next == self.oldest:\n                self.oldest = wrap12(self.oldest)",
         "            if self.next == self.oldest:\n                self.oldest = wrap12(self.oldest)\n"
         "            elif wrap12(self.next) == self.oldest:\n                self.oldest = wrap12(self.oldest)")]),
    "no_overwrite_drop": ("crossings stay in the list when their samples are overwritten", [
        ("        if self.entries[self.oldest] == w:\n            self.oldest",
         "        if False:\n            self.oldest")]),
    "overwrite_drop_only_when_live": ("the overwrite test only while the list is not empty", [
        ("        if self.entries[self.oldest] == w:",
         "        if self.oldest != self.next and self.entries[self.oldest] == w:")]),
    "timeouts_after_update": ("timeouts counted after the new estimate", [
        ("        self.stab.tick()\n        self.pos.step(y)", "        self.pos.step(y)"),
        (UPDATE, UPDATE + "        self.stab.tick()\n")]),
    "timeout_without_plus_one": ("accepted timeout trunc(D x 16) without + 1", [
        ("self.accepted_timeout = timeout_samples(d * self.factor)",
         "self.accepted_timeout = timeout_samples(d * self.factor) - 1")]),
    "infinite_estimate_dropped": ("an infinite estimate does not reach the stabiliser", [
        ("        if d != 0 and not math.isnan(d):\n            self.stab.update(d)",
         "        if d != 0 and math.isfinite(d):\n            self.stab.update(d)")]),
    "candidate_timeout_keeps_count": ("a candidate timeout keeps the confirmation count", [
        ("                self.candidate_timeout = 0\n                self.count = 0",
         "                self.candidate_timeout = 0")]),
    "fifteen_confirmations": ("accepted after 15 confirmations", [
        ("if self.count >= self.required:", "if self.count >= self.required - 1:")]),
    "no_count_reset": ("a far estimate keeps the confirmation count", [
        ("            else:\n                self.count = 0", "            else:\n                pass")]),
    "ratio_limit_inclusive": ("a ratio of exactly 1.1 replaces the accepted period", [
        ("ratio(d, self.accepted) < 1.1", "ratio(d, self.accepted) <= 1.1")]),
    "any_estimate_replaces": ("any estimate replaces an accepted period", [
        ("if self.accepted != 0 and ratio(d, self.accepted) < 1.1:", "if self.accepted != 0:")]),
    "smoothing_from_zero": ("the first accepted period smoothed from 0", [
        ("            if self.smoothed == 0:\n                self.smoothed = accepted",
         "            if False:\n                self.smoothed = accepted")]),
    "interval_without_plus_one": ("update interval trunc(r / 10)", [
        ("self.interval = 1 - trunc(rate * -0.1)", "self.interval = trunc(rate * 0.1)")]),
    "cents_half_up": ("cents rounded half up", [
        ("self.cents = round_half_even((s - n) * 100)", "self.cents = math.floor((s - n) * 100 + 0.5)")]),
    "loss_resets_counter": ("losing the pitch also resets the update counter", [
        ('            self.clear()\n            return "clear"',
         '            self.clear()\n            self.counter = 0\n            return "clear"')]),
    "reset_clears_lists": ("a reset also empties the crossing lists", [
        ("    def reset(self):\n        self.filter.reset()",
         "    def reset(self):\n        self.pos = PolarityTracker(self.rate)\n"
         "        self.neg = PolarityTracker(self.rate)\n        self.filter.reset()")]),
    "reset_keeps_filter": ("a reset keeps the filter state", [
        ("    def reset(self):\n        self.filter.reset()", "    def reset(self):\n        pass")]),
    "reset_keeps_counter": ("a reset keeps the update counter", [
        ("        self.result.counter = 0\n        self.result.clear()", "        self.result.clear()")]),
    "rate_again_keeps_lists": ("setting the rate again keeps the crossing lists", [
        ('            tuner = Tuner(sig["rate"])\n            tuner.result.reference',
         '            tuner.reset()\n            tuner.result.reference')]),
}


def caught_by(name, source, workdir):
    text = source
    for old, new in MISREADINGS[name][1]:
        if old not in text:
            return "(the model no longer contains the edited text)"
        text = text.replace(old, new, 1)
    path = os.path.join(workdir, name + ".py")
    with open(path, "w") as f:
        f.write(text)
    r = subprocess.run([sys.executable, path, "--check", FIXTURES], capture_output=True, text=True)
    files = [os.path.basename(line.split()[-1])[:-4] for line in r.stdout.splitlines()
             if line.startswith("DIFFERS")]
    return " ".join(files) if files else "NOT CAUGHT"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("names", nargs="*", help="misreadings to try (default: all)")
    args = ap.parse_args()
    names = args.names or list(MISREADINGS)
    with open(MODEL) as f:
        source = f.read()
    with tempfile.TemporaryDirectory() as workdir:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            results = pool.map(lambda n: caught_by(n, source, workdir), names)
            for name, result in zip(names, results):
                print("%-30s %-60s %s" % (name, MISREADINGS[name][0], result), flush=True)


if __name__ == "__main__":
    main()
