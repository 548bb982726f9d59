#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# The chart program's CSV export read back as a spreadsheet reads it: by Python's csv module in both
# of its forms (a decimal point with commas, a decimal comma with semicolons), chosen by the option,
# by Setup.ini and by the language; and, where LibreOffice is installed, converted by it to xlsx
# under a French and an English locale, each number landing in a cell of its own as a number.
# Usage: csv-spreadsheet-test.py REPORT_PROGRAM
import csv
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

REPORT = sys.argv.pop(1) if len(sys.argv) > 1 else None
START = 1797235200  # 2026-12-14 08:00:00 UTC
SAMPLES = 20
HEADER = ["source", "time", "segment", "temperature_c", "humidity_rh", "temperature_alarm", "humidity_alarm"]
# A name holding both separators and a quote must come back whole.
NAMES = ["walk-in.dat", 'fridge "2"; door, left.dat']


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def samples(source):
    return [(f32(20 + source * 3 + k * 0.137), f32(40 + k * 1.5)) for k in range(SAMPLES)]


def data_file(source):
    """A data file of one segment, written by the layout the program documents."""
    description = ("Room %d" % source).encode("utf-16-le").ljust(36, b"\0")
    header = struct.pack("<2H", 32, 32) + description + struct.pack(
        "<IiIIIffiiiI", START + source * 3600, 60, SAMPLES, 0, 0, 25.0, 21.0, 55, 45, 1, 0)
    body = b"".join(struct.pack("<ffI", t, h, 0) for t, h in samples(source))
    return bytes([0x53, 0x44, 0x01, 0x05, 0x41, 0x41]) + header + body


class Export:
    """The program copied into a folder of its own, so that its Setup.ini is the test's alone."""

    def __init__(self, folder):
        self.folder = folder
        self.program = os.path.join(folder, "report")
        shutil.copy2(REPORT, self.program)
        self.inputs = []
        for source, name in enumerate(NAMES):
            path = os.path.join(folder, name)
            with open(path, "wb") as out:
                out.write(data_file(source))
            self.inputs.append(path)

    def csv(self, options, setup=None):
        settings = os.path.join(self.folder, "Setup.ini")
        if os.path.exists(settings):
            os.remove(settings)
        if setup is not None:
            with open(settings, "w", newline="") as out:
                out.write(setup)
        output = os.path.join(self.folder, "out.csv")
        environment = dict(os.environ, TZ="UTC")
        run = subprocess.run([self.program, "--export-csv", output, *self.inputs, "--utc", *options],
                             env=environment, capture_output=True, text=True, timeout=60)
        if run.returncode != 0:
            raise AssertionError("report exited %d: %s" % (run.returncode, run.stderr))
        return output


def number(text, decimal_mark):
    return float(text.replace(decimal_mark, ".")) if decimal_mark != "." else float(text)


class CsvForms(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temporary = tempfile.TemporaryDirectory()
        cls.export = Export(cls.temporary.name)

    @classmethod
    def tearDownClass(cls):
        cls.temporary.cleanup()

    def test_each_way_of_choosing_gives_its_form_and_reads_back_whole(self):
        point, comma = (",", "."), (";", ",")
        cases = [
            ("--csv-decimal point", ["--csv-decimal", "point", "--language", "fr"], None, point),
            ("--csv-decimal comma", ["--csv-decimal", "comma"], None, comma),
            ("French, nothing set", ["--language", "fr"], None, comma),
            ("English, nothing set", ["--language", "en"], None, point),
            ("French from Setup.ini", [], "[LanguageType]\r\nreportLanguage=1\r\n", comma),
            ("a decimal comma set in Setup.ini", ["--language", "en"], "[Report]\r\ncsvDecimalComma=1\r\n", comma),
            ("a decimal point set in Setup.ini", ["--language", "fr"], "[Report]\r\ncsvDecimalComma=0\r\n", point),
        ]
        for what, options, setup, (separator, decimal_mark) in cases:
            with self.subTest(what):
                path = self.export.csv(options, setup)
                with open(path, newline="", encoding="utf-8") as source:
                    rows = list(csv.reader(source, delimiter=separator))
                self.assertEqual(rows[0], HEADER)
                self.assertEqual(len(rows), 1 + SAMPLES * len(NAMES))
                for index, name in enumerate(NAMES):
                    expected = samples(index)
                    for k in range(SAMPLES):
                        row = rows[1 + index * SAMPLES + k]
                        self.assertEqual(len(row), len(HEADER), row)
                        self.assertEqual(row[0], name)
                        # The other mark never appears inside a number.
                        other = "," if decimal_mark == "." else "."
                        self.assertNotIn(other, row[3] + row[4])
                        self.assertEqual(f32(number(row[3], decimal_mark)), expected[k][0])
                        self.assertEqual(f32(number(row[4], decimal_mark)), expected[k][1])


def xlsx_rows(path):
    """Each row of the first sheet as (value, is_number) per cell, in column order."""
    spreadsheet = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
    with zipfile.ZipFile(path) as book:
        shared = []
        if "xl/sharedStrings.xml" in book.namelist():
            for item in ElementTree.fromstring(book.read("xl/sharedStrings.xml")).iter(spreadsheet + "si"):
                shared.append("".join(text.text or "" for text in item.iter(spreadsheet + "t")))
        sheet = ElementTree.fromstring(book.read("xl/worksheets/sheet1.xml"))
    rows = []
    for row in sheet.iter(spreadsheet + "row"):
        cells = []
        for cell in row.iter(spreadsheet + "c"):
            value = cell.find(spreadsheet + "v")
            kind = cell.get("t", "n")
            text = "" if value is None else value.text
            cells.append((shared[int(text)] if kind == "s" else text, kind == "n"))
        rows.append(cells)
    return rows


@unittest.skipUnless(shutil.which("soffice"), "LibreOffice is not installed (scripts/install-deps.sh spreadsheet)")
class Spreadsheet(unittest.TestCase):
    """soffice's CSV filter given a locale's separator and language, as a spreadsheet in that locale
    opens the file: 59 is ';', 44 ','; 34 the quote; 76 UTF-8; 1036 French, 1033 English (US)."""

    def test_each_form_opens_with_its_numbers_as_numbers_in_its_locale(self):
        with tempfile.TemporaryDirectory() as folder:
            export = Export(folder)
            for what, options, filter_options in [
                ("French", ["--csv-decimal", "comma"], "CSV:59,34,76,1,,1036"),
                ("English", ["--csv-decimal", "point"], "CSV:44,34,76,1,,1033"),
            ]:
                with self.subTest(what):
                    path = export.csv(options)
                    profile = "file://" + os.path.join(folder, "profile-" + what)
                    run = subprocess.run(
                        ["soffice", "-env:UserInstallation=" + profile, "--headless", "--infilter=" + filter_options,
                         "--convert-to", "xlsx", "--outdir", folder, path],
                        capture_output=True, text=True, timeout=180)
                    self.assertEqual(run.returncode, 0, run.stderr)
                    rows = xlsx_rows(os.path.join(folder, "out.xlsx"))
                    self.assertEqual([value for value, _ in rows[0]], HEADER)
                    self.assertEqual(len(rows), 1 + SAMPLES * len(NAMES))
                    for index, name in enumerate(NAMES):
                        expected = samples(index)
                        for k in range(SAMPLES):
                            row = rows[1 + index * SAMPLES + k]
                            self.assertEqual(row[0][0], name)
                            for column, value in ((3, expected[k][0]), (4, expected[k][1])):
                                self.assertTrue(row[column][1], row)  # a number, not text
                                self.assertTrue(math.isclose(float(row[column][0]), value, rel_tol=1e-6), row)


if __name__ == "__main__":
    if not REPORT:
        sys.exit("usage: csv-spreadsheet-test.py REPORT_PROGRAM")
    unittest.main(verbosity=2)
