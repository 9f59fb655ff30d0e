#!/usr/bin/python3
"""docs/make_pdf.py prints the kept figures and stops on one that is not kept.

    make_pdf_test.py MAKE_PDF STYLE
"""
import os
import subprocess
import sys
import tempfile
import unittest

MAKE_PDF, STYLE = sys.argv[1:3]


def make(folder, language, text, figures):
    source_folder = os.path.join(folder, "examples", language)
    os.makedirs(source_folder, exist_ok=True)
    source = os.path.join(source_folder, "example.md")
    with open(source, "w", encoding="utf-8") as f:
        f.write(text)
    output = os.path.join(folder, language + ".pdf")
    run = subprocess.run([sys.executable, MAKE_PDF, source, output, STYLE, figures],
                         capture_output=True, text=True)
    return run, output


def pdf_text(path):
    return subprocess.run(["pdftotext", "-enc", "UTF-8", path, "-"], capture_output=True, text=True,
                          check=True).stdout


class KeptFigures(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="make-pdf-")
        self.figures = os.path.join(self.folder, "figures")
        os.makedirs(self.figures)
        with open(os.path.join(self.figures, "sag.txt"), "w", encoding="utf-8") as f:
            f.write("sag | -10.09 | -10.18 | -0.88 % | theory | deflection in mm\n")
        with open(os.path.join(self.figures, "mesh3.txt"), "w", encoding="utf-8") as f:
            f.write("mesh3 | 118.2 | 119.9 | -1.45 % | finest mesh | root stress in MPa\n")
        with open(os.path.join(self.figures, "root.txt"), "w", encoding="utf-8") as f:
            f.write("root | 189.7 | 165.6 | +14.55 % | estimate | root stress in MPa\n")

    def test_prints_the_kept_figure_with_its_comparison(self):
        text = "# Example\n\nSag: @figure:sag@\n\nCoarse: @figure:mesh3@\n\nRoot: @figure:root@\n"
        for language, lines in (("engl", ["-10.09 (reference -10.18, deviation -0.88 %)",
                                          "118.2 (finest mesh 119.9, difference -1.45 %)",
                                          "189.7 (estimate 165.6, deviation +14.55 %)"]),
                                ("de", ["-10,09 (Sollwert -10,18, Abweichung -0,88 %)",
                                        "118,2 (feinstes Netz 119,9, Unterschied -1,45 %)",
                                        "189,7 (Schätzwert 165,6, Abweichung +14,55 %)"])):
            with self.subTest(language=language):
                run, output = make(self.folder, language, text, self.figures)
                self.assertEqual(run.returncode, 0, run.stderr)
                printed = pdf_text(output)
                for line in lines:
                    self.assertIn(line, printed)

    def test_stops_on_a_figure_that_is_not_kept(self):
        run, output = make(self.folder, "engl", "# Example\n\nSag: @figure:sag@, tip: @figure:tip@\n", self.figures)
        self.assertEqual(run.returncode, 1)
        self.assertIn("tip.txt", run.stderr)
        self.assertFalse(os.path.exists(output))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
