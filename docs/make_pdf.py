#!/usr/bin/python3
"""Turns one Markdown document of docs/ into its PDF.

    make_pdf.py SOURCE.md OUTPUT.pdf STYLE.css [FIGURES_DIR]

"@figure:NAME@" becomes the figure the last verification run wrote to FIGURES_DIR/NAME.txt
("name | measured | reference | deviation | what"): the measured value with its reference and
deviation, or a note that it has not been measured in this tree.
Pictures are named relative to the Markdown file. The first level-one heading is the
document's title; every level-two heading starts a new page, and the level-two and
level-three headings make the contents where the text says [TOC].
"""
import os
import re
import sys

import markdown
import weasyprint


def figure_text(folder, name, german):
    path = os.path.join(folder, name + ".txt") if folder else ""
    if not path or not os.path.exists(path):
        return "(in diesem Baum noch nicht gemessen)" if german else "(not measured in this tree yet)"
    with open(path, encoding="utf-8") as f:
        fields = [v.strip() for v in f.read().split("|")]
    measured, reference, deviation = fields[1:4]
    if german:
        measured, reference, deviation = (v.replace(".", ",") for v in (measured, reference, deviation))
        return "%s (Sollwert %s, Abweichung %s)" % (measured, reference, deviation)
    return "%s (reference %s, deviation %s)" % (measured, reference, deviation)


def main(argv):
    if len(argv) not in (4, 5):
        sys.stderr.write("usage: make_pdf.py SOURCE.md OUTPUT.pdf STYLE.css [FIGURES_DIR]\n")
        return 2
    source, output, style = argv[1:4]
    figures = argv[4] if len(argv) == 5 else ""
    with open(source, encoding="utf-8") as f:
        text = f.read()
    german = os.sep + "de" + os.sep in os.path.abspath(source)
    text = re.sub(r"@figure:([A-Za-z0-9_]+)@", lambda m: figure_text(figures, m.group(1), german), text)
    converter = markdown.Markdown(extensions=["tables", "toc", "attr_list", "fenced_code", "sane_lists"],
                                  extension_configs={"toc": {"toc_depth": "2-3"}})
    body = converter.convert(text)
    title = next((line[2:].strip() for line in text.splitlines() if line.startswith("# ")), os.path.basename(source))
    html = ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%s</title></head><body>%s</body></html>"
            % (title, body))
    base = os.path.dirname(os.path.abspath(source))
    # A picture that is missing would leave a hole silently: the build stops instead.
    missing = []

    def fetcher(url):
        if url.startswith("file://") and not os.path.exists(url[len("file://"):]):
            missing.append(url[len("file://"):])
        return weasyprint.default_url_fetcher(url)

    document = weasyprint.HTML(string=html, base_url=base, url_fetcher=fetcher)
    pdf = document.write_pdf(stylesheets=[weasyprint.CSS(filename=style)])
    if missing:
        sys.stderr.write("make_pdf: %s names missing pictures: %s\n" % (source, ", ".join(missing)))
        return 1
    tmp = output + ".part"
    with open(tmp, "wb") as f:
        f.write(pdf)
    os.replace(tmp, output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
