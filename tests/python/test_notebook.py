"""The notebook in docs/ runs, cell by cell, in a Jupyter kernel of the system's Python."""

import base64
import os

import nbformat
import pytest
from nbclient import NotebookClient

from conftest import SOURCE

NOTEBOOK = os.path.join(SOURCE, "docs", "linesim.ipynb")


def test_the_notebook_runs_and_plots(tmp_path):
    notebook = nbformat.read(NOTEBOOK, as_version=4)
    assert all(not c.get("outputs") for c in notebook.cells if c.cell_type == "code"), \
        "the notebook is kept without outputs"
    # A failing cell raises CellExecutionError with the cell and its traceback.
    NotebookClient(notebook, timeout=300, kernel_name="python3",
                   resources={"metadata": {"path": str(tmp_path)}}).execute()
    outputs = [o for c in notebook.cells if c.cell_type == "code" for o in c.outputs]
    texts = [o.get("text", "") + o.get("data", {}).get("text/plain", "") for o in outputs]
    assert any("machine 4 queue  91.73" in t for t in texts)  # seed 12345, as the window shows it
    assert any("machine 4: busy 99 % of the time" in t for t in texts)  # the verdict
    # The what-if's frame: machine 4's queue 20.23 parts shorter, on the same runs.
    assert any("machine 4 queue" in t and "-20.23" in t for t in texts)
    pictures = [o.data["image/png"] for o in outputs if "image/png" in o.get("data", {})]
    # The sweep's spread, the queues over time, and machine 4's queue in A and B.
    assert len(pictures) == 3, "a cell drew no plot"
    # The pictures as the notebook drew them, for a look (and the README's).
    out = os.environ.get("LINESIM_TEST_OUTPUT", str(tmp_path))
    for n, picture in enumerate(pictures, start=1):
        with open(os.path.join(out, f"notebook-{n}.png"), "wb") as f:
            f.write(base64.b64decode(picture))
