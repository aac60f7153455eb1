#!/usr/bin/env python3
"""Runs orvex down each way a run can end and validates every report against the schema.

Usage: check_report_schema.py ORVEX SCHEMA DEMO_BFW
"""
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

RUNS = [
    # (arguments, exit status)
    (["--board", "sim", "test", "all"], 0),
    (["--board", "sim:generator-changes=10", "test", "8", "Timer"], 1),
    (["--board", "sim:timer-unit=2000", "test", "Timer"], 1),
    (["--board", "sim:corrupt=5:0:0x12@2", "test", "all"], 1),
    (["--board", "sim", "info"], 0),
    (["--board", "sim:crc-status=1", "info"], 1),
    (["--board", "sim:cut=2:4", "info"], 1),
    (["--board", "sim:silent", "info"], 1),
    (["--board", "sim:boot", "info"], 1),
    (["--board", "sim", "--port", "2", "info"], 1),
    (["--board", "sim:boot", "test", "2"], 0),
    (["--board", "unix:/nonexistent/orvex.sock", "test", "all"], 1),
    (["--board", "floppy", "info"], 2),
    (["--board", "sim", "update", "DEMO", "--yes"], 0),
    (["--board", "sim", "update", "DEMO"], 1),
    (["--board", "sim", "update", "missing.bfw", "--yes"], 1),
    (["--board", "sim:block-ack=2:7", "update", "DEMO", "--yes"], 1),
    (["--board", "sim:boot", "update", "DEMO", "--yes"], 0),
]


def main():
    orvex, schema_path, demo = (os.path.abspath(p) for p in sys.argv[1:4])
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)

    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for args, status in RUNS:
            args = [demo if a == "DEMO" else a for a in args]
            report_path = os.path.join(folder, "report.json")
            if os.path.exists(report_path):
                os.remove(report_path)
            run = subprocess.run([orvex, *args, "--json", report_path], cwd=folder, capture_output=True,
                                 stdin=subprocess.DEVNULL, timeout=300, check=False)
            label = " ".join(args)
            if run.returncode != status:
                print(f"{label}: exit status {run.returncode}, expected {status}\n{run.stderr.decode()}")
                failures += 1
                continue
            with open(report_path, encoding="utf-8") as f:
                report = json.load(f)
            errors = sorted(validator.iter_errors(report), key=lambda e: list(e.path))
            for error in errors:
                print(f"{label}: {'/'.join(map(str, error.path))}: {error.message}")
            if report.get("exitStatus") != status:
                print(f"{label}: exitStatus {report.get('exitStatus')}, expected {status}")
                failures += 1
            failures += len(errors)
            print(f"{label}: {'ok' if not errors else 'INVALID'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
