#!/usr/bin/env python3
"""Writes the small hand-made workbooks of tests/data/base/: layouts our own writer never
produces (inline strings, a second active sheet, a used area away from A1, booleans, no
dimension element) and broken files that the reader must refuse cleanly."""
import os
import sys
import zipfile

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "tests", "data", "base")

CT = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
</Types>"""

ROOT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="{wb}"/>
</Relationships>"""

NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" ' \
     'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"


def workbook(sheets, active=None):
    view = '<bookViews><workbookView activeTab="%d"/></bookViews>' % active if active is not None else ""
    items = "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (n, i + 1, i + 1) for i, n in enumerate(sheets))
    return '<?xml version="1.0" encoding="UTF-8"?><workbook %s>%s<sheets>%s</sheets></workbook>' % (NS, view, items)


def wb_rels(targets, shared=None, styles=None):
    rels = ['<Relationship Id="rId%d" Type="%sworksheet" Target="%s"/>' % (i + 1, REL, t) for i, t in enumerate(targets)]
    n = len(targets)
    if shared:
        n += 1
        rels.append('<Relationship Id="rId%d" Type="%ssharedStrings" Target="%s"/>' % (n, REL, shared))
    if styles:
        n += 1
        rels.append('<Relationship Id="rId%d" Type="%sstyles" Target="%s"/>' % (n, REL, styles))
    return ('<?xml version="1.0" encoding="UTF-8"?><Relationships '
            'xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s</Relationships>' % "".join(rels))


def sheet(body, extra_before=""):
    return '<?xml version="1.0" encoding="UTF-8"?><worksheet %s>%s<sheetData>%s</sheetData></worksheet>' % (
        NS, extra_before, body)


def write(name, parts, compression=zipfile.ZIP_DEFLATED):
    path = os.path.join(OUT, name)
    with zipfile.ZipFile(path, "w", compression) as z:
        for part, data in parts.items():
            # A fixed time stamp keeps the fixtures byte-identical from run to run.
            info = zipfile.ZipInfo(part, date_time=(2025, 1, 1, 0, 0, 0))
            info.compress_type = compression
            z.writestr(info, data)
    return path


def base_parts(wb_xml, rels_xml, wb_path="xl/workbook.xml"):
    return {"[Content_Types].xml": CT, "_rels/.rels": ROOT_RELS.format(wb=wb_path),
            wb_path: wb_xml, os.path.dirname(wb_path) + "/_rels/" + os.path.basename(wb_path) + ".rels": rels_xml}


def lie_about_size(path, real_size, out):
    """Rewrites every zip size field holding `real_size` as 1000 bytes."""
    data = bytearray(open(path, "rb").read())
    real = real_size.to_bytes(4, "little")
    pos = data.find(real)
    while pos >= 0:
        data[pos:pos + 4] = (1000).to_bytes(4, "little")
        pos = data.find(real, pos + 4)
    open(out, "wb").write(bytes(data))


def main():
    os.makedirs(OUT, exist_ok=True)

    # Inline strings (plain, rich runs, a phonetic run to skip, an escaped CR), next to shared strings.
    shared = ('<?xml version="1.0" encoding="UTF-8"?><sst %s count="2" uniqueCount="2">'
              '<si><t>shared one</t></si><si><r><t>rich </t></r><r><rPr><b/></rPr><t>shared</t></r></si></sst>' % NS)
    body = ('<row r="1"><c r="A1" t="inlineStr"><is><t>inline</t></is></c>'
            '<c r="B1" t="inlineStr"><is><r><t xml:space="preserve">two </t></r><r><t>runs</t></r>'
            '<rPh sb="0" eb="1"><t>skip</t></rPh></is></c>'
            '<c r="C1" t="inlineStr"><is><t>line_x000D_end</t></is></c></row>'
            '<row r="2"><c r="A2" t="s"><v>0</v></c><c r="B2" t="s"><v>1</v></c>'
            '<c r="C2" t="str"><f>A2</f><v>formula text</v></c></row>')
    parts = base_parts(workbook(["Inline"]), wb_rels(["worksheets/sheet1.xml"], shared="sharedStrings.xml"))
    parts["xl/worksheets/sheet1.xml"] = sheet(body, '<dimension ref="A1:C2"/>')
    parts["xl/sharedStrings.xml"] = shared
    write("inline_strings.xlsx", parts)

    # Two sheets, the second one active; its part sits at an absolute, unusual path.
    parts = base_parts(workbook(["First", "Second"], active=1),
                       wb_rels(["worksheets/sheet1.xml", "/xl/data/other.xml"]))
    parts["xl/worksheets/sheet1.xml"] = sheet('<row r="1"><c r="A1" t="inlineStr"><is><t>first</t></is></c></row>')
    parts["xl/data/other.xml"] = sheet('<row r="1"><c r="A1" t="inlineStr"><is><t>second</t></is></c></row>')
    write("active_second.xlsx", parts)

    # Used area C3:F6 without a dimension element: an empty row inside, booleans, an error,
    # numbers under built-in and custom formats, a cell with a style but no value outside the area.
    styles = ('<?xml version="1.0" encoding="UTF-8"?><styleSheet %s>'
              '<numFmts count="2"><numFmt numFmtId="164" formatCode="0.000"/>'
              '<numFmt numFmtId="165" formatCode="dd\\.mm\\.yyyy"/></numFmts>'
              '<fonts count="2"><font><sz val="11"/></font><font><b/><sz val="11"/></font></fonts>'
              '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0"/></cellStyleXfs>'
              '<cellXfs count="6"><xf numFmtId="0" fontId="0"/><xf numFmtId="1" fontId="0"/>'
              '<xf numFmtId="2" fontId="0"/><xf numFmtId="164" fontId="0"/><xf numFmtId="165" fontId="1"/>'
              '<xf numFmtId="10" fontId="0"/></cellXfs></styleSheet>' % NS)
    body = ('<row r="1"><c r="H1" s="1"/></row>'
            '<row r="3"><c r="C3" t="b"><v>1</v></c><c r="D3" t="b"><v>0</v></c>'
            '<c r="E3" t="e"><v>#N/A</v></c></row>'
            '<row r="5"><c r="C5" s="1"><v>1234.5</v></c><c r="D5" s="2"><v>145.5125</v></c>'
            '<c r="E5" s="3"><v>2.5</v></c><c r="F5" s="4"><v>45658</v></c></row>'
            '<row r="6"><c r="D6"><v>0.1</v></c><c r="F6" s="5"><v>0.125</v></c></row>')
    parts = base_parts(workbook(["Area"]), wb_rels(["worksheets/sheet1.xml"], styles="styles.xml"))
    parts["xl/worksheets/sheet1.xml"] = sheet(body, '<cols><col min="3" max="4" width="12.7109375" customWidth="1"/></cols>')
    parts["xl/styles.xml"] = styles
    write("offset_area.xlsx", parts)

    # Tokens far longer than the reader's buffer: a 2 MB attribute and a text of entities that
    # fall across every buffer boundary, next to a CDATA section and a comment.
    body = ('<row r="1"><c r="A1" t="inlineStr" x="%s"><is><t>%s</t></is></c>'
            '<c r="B1" t="inlineStr"><is><t><![CDATA[<raw & text>]]></t></is></c></row>'
            '<!-- a comment with <tags> -->'
            '<row r="2"><c r="A2"><v> 2.5 </v></c></row>') % ("a" * (2 * 1024 * 1024), "x&amp;&#233;" * 300000)
    parts = base_parts(workbook(["Long"]), wb_rels(["worksheets/sheet1.xml"]))
    parts["xl/worksheets/sheet1.xml"] = sheet(body)
    write("long_tokens.xlsx", parts)

    # A sheet whose part unpacks to more than the 256 MiB a streamed part may have, of blanks.
    big = sheet(" " * (258 * 1024 * 1024) + '<row r="1"><c r="A1"><v>1</v></c></row>')
    parts = base_parts(workbook(["Bomb"]), wb_rels(["worksheets/sheet1.xml"]))
    parts["xl/worksheets/sheet1.xml"] = big
    path = write("zip_bomb.xlsx", parts)

    # The same bomb with the size fields claiming 1000 bytes, so only the running count stops it.
    lie_about_size(path, len(big), os.path.join(OUT, "zip_bomb_lying.xlsx"))

    # An entity expansion attack in the sheet.
    dtd = ('<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa">'
           '<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>'
           '<worksheet %s><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&c;</t></is></c></row>'
           '</sheetData></worksheet>' % NS)
    parts = base_parts(workbook(["Dtd"]), wb_rels(["worksheets/sheet1.xml"]))
    parts["xl/worksheets/sheet1.xml"] = dtd
    write("entities.xlsx", parts)

    # The small parts are read by another parser: an entity declaration in the workbook part,
    # and a styles part of 65 MiB (over the 64 MiB of a part held whole) whose size fields lie.
    dtd_wb = ('<?xml version="1.0"?><!DOCTYPE workbook [<!ENTITY n "Sheet">]>'
              '<workbook %s><sheets><sheet name="&n;" sheetId="1" r:id="rId1"/></sheets></workbook>' % NS)
    parts = base_parts(dtd_wb, wb_rels(["worksheets/sheet1.xml"]))
    parts["xl/worksheets/sheet1.xml"] = sheet('<row r="1"><c r="A1"><v>1</v></c></row>')
    write("entities_workbook.xlsx", parts)

    big_styles = ('<?xml version="1.0" encoding="UTF-8"?><styleSheet %s>' % NS) + " " * (65 * 1024 * 1024) + \
        "</styleSheet>"
    parts = base_parts(workbook(["Styles"]), wb_rels(["worksheets/sheet1.xml"], styles="styles.xml"))
    parts["xl/worksheets/sheet1.xml"] = sheet('<row r="1"><c r="A1"><v>1</v></c></row>')
    parts["xl/styles.xml"] = big_styles
    path = write("bomb_styles.xlsx", parts)
    lie_about_size(path, len(big_styles), path)

    # A valid small workbook cut in half.
    good = open(os.path.join(OUT, "offset_area.xlsx"), "rb").read()
    open(os.path.join(OUT, "truncated.xlsx"), "wb").write(good[: len(good) // 2])

    # Directory intact, but the packed sheet data damaged (stored, so the CRC check catches it).
    parts = base_parts(workbook(["Crc"]), wb_rels(["worksheets/sheet1.xml"]))
    parts["xl/worksheets/sheet1.xml"] = sheet('<row r="1"><c r="A1" t="inlineStr"><is><t>MARKER</t></is></c></row>')
    path = write("bad_crc.xlsx", parts, zipfile.ZIP_STORED)
    data = open(path, "rb").read().replace(b"MARKER", b"MARKEX")
    open(path, "wb").write(data)

    # A sound zip whose sheet XML stops in the middle, and one with an entity XML does not define.
    for name, xml in (("cut_xml.xlsx", sheet('<row r="1"><c r="A1"><v>1</v></c></row>')[:-40]),
                      ("unknown_entity.xlsx", sheet('<row r="1"><c r="A1" t="inlineStr"><is><t>a&nbsp;b</t></is></c></row>'))):
        parts = base_parts(workbook(["Bad"]), wb_rels(["worksheets/sheet1.xml"]))
        parts["xl/worksheets/sheet1.xml"] = xml
        write(name, parts)

    # Faults far into a big sheet, met while the sheet is being unpacked ahead of the reading: a
    # bad number in the last row, and deflate data damaged half way through a sheet of varied rows.
    rows = "".join('<row r="%d"><c r="A%d" t="inlineStr"><is><t>row %d</t></is></c><c r="B%d"><v>%d.5</v></c></row>'
                   % (i, i, i, i, i) for i in range(1, 3001))
    parts = base_parts(workbook(["Late"]), wb_rels(["worksheets/sheet1.xml"]))
    parts["xl/worksheets/sheet1.xml"] = sheet(rows + '<row r="3001"><c r="A3001"><v>abc</v></c></row>')
    write("late_bad_row.xlsx", parts)

    seed = 12345
    cells = []
    for i in range(1, 3001):
        seed = (seed * 1103515245 + 12345) % 2 ** 31
        cells.append('<row r="%d"><c r="A%d"><v>%d</v></c></row>' % (i, i, seed))
    parts = base_parts(workbook(["Damaged"]), wb_rels(["worksheets/sheet1.xml"]))
    parts["xl/worksheets/sheet1.xml"] = sheet("".join(cells))
    path = write("late_damage.xlsx", parts)
    data = bytearray(open(path, "rb").read())
    with zipfile.ZipFile(path) as z:
        info = z.getinfo("xl/worksheets/sheet1.xml")
    start = info.header_offset + 30 + len(info.filename.encode()) + len(info.extra)
    middle = start + info.compress_size // 2
    data[middle:middle + 16] = b"\xff" * 16
    open(path, "wb").write(bytes(data))

    # Not a zip at all, and a zip without a workbook.
    open(os.path.join(OUT, "not_a_zip.xlsx"), "wb").write(b"H01;H02;\r\nthis is text\r\n")
    write("no_workbook.xlsx", {"readme.txt": "nothing here"})


if __name__ == "__main__":
    main()
