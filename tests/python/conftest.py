import json
import os
import pathlib
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]


@pytest.fixture(scope="session")
def cli():
    """Runs torvanel-cli (TORVANEL_CLI, else the release build's) and returns its stdout."""
    path = os.environ.get("TORVANEL_CLI") or str(ROOT / "build/release/cli/torvanel-cli")
    if not os.access(path, os.X_OK):
        pytest.skip(f"torvanel-cli not built ({path})")

    def run(*args, stdin=None):
        done = subprocess.run([path, *args], input=stdin, capture_output=True, text=True, encoding="utf-8")
        assert done.returncode in (0, 1), done.stderr
        return done.stdout

    run.json = lambda *args: json.loads(run(*args, "--json"))
    return run
