#!/usr/bin/python3
"""Makes the Word documents that the page's tests read, with Debian's python3-docx, into OUT_DIR,
with cases.json: for each file, the body text the page must count, or the failure it must give.
Run by tests/page/docx.test.js and tests/browser/harness.js.

Usage: tests/page/word_documents.py OUT_DIR
"""
import json
import os
import sys
import zipfile

import docx
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls
from docx.shared import Cm

# What Word writes for a tracked change: who and when.
REVISION = 'w:author="habakazu" w:date="2026-01-01T00:00:00Z"'


def xml(text):
    return parse_xml(f'<w:r {nsdecls("w")}>{text}</w:r>')


def paragraphs(document):
    document.add_paragraph('吾輩は猫である。名前はまだ無い。')
    document.add_paragraph()
    # A tab stop is a paragraph's property, not a tab.
    tabbed = document.add_paragraph('第一章')
    tabbed.paragraph_format.tab_stops.add_tab_stop(Cm(2))
    tabbed.runs[0].add_tab()
    tabbed.add_run('猫')
    broken = document.add_paragraph('どこで生れたか')
    broken.runs[0].add_break()
    broken.add_run('とんと見当がつかぬ。')
    return '吾輩は猫である。名前はまだ無い。\n\n第一章\t猫\nどこで生れたか\nとんと見当がつかぬ。'


def ruby(document):
    p = document.add_paragraph('吾輩は')
    p._p.append(parse_xml(
        f'<w:r {nsdecls("w")}><w:ruby><w:rubyPr><w:rubyAlign w:val="distributeSpace"/></w:rubyPr>'
        '<w:rt><w:r><w:t>ねこ</w:t></w:r></w:rt><w:rubyBase><w:r><w:t>猫</w:t></w:r></w:rubyBase>'
        '</w:ruby></w:r>'))
    p.add_run('である。')
    return '吾輩は猫である。'


def revisions(document):
    p = document.add_paragraph('名前は')
    p._p.append(parse_xml(f'<w:ins w:id="1" {REVISION} {nsdecls("w")}>'
                          '<w:r><w:t>もう</w:t></w:r></w:ins>'))
    p._p.append(parse_xml(f'<w:del w:id="2" {REVISION} {nsdecls("w")}>'
                          '<w:r><w:delText>まだ</w:delText><w:tab/></w:r></w:del>'))
    p.add_run('ある。')
    # A tracked move: the text where it was is w:t too.
    p._p.append(parse_xml(f'<w:moveFrom w:id="4" {REVISION} {nsdecls("w")}>'
                          '<w:r><w:t>移した</w:t></w:r></w:moveFrom>'))
    # A paragraph's end deleted: it runs on into the next.
    joined = document.add_paragraph('前半')
    joined._p.get_or_add_pPr().append(parse_xml(
        f'<w:rPr {nsdecls("w")}><w:del w:id="3" {REVISION}/></w:rPr>'))
    document.add_paragraph('後半')
    # A field: its instruction is not text, its result is.
    field = document.add_paragraph('')
    for run in ('<w:fldChar w:fldCharType="begin"/>', '<w:instrText> PAGE </w:instrText>',
                '<w:fldChar w:fldCharType="separate"/>', '<w:t>1</w:t>',
                '<w:fldChar w:fldCharType="end"/>'):
        field._p.append(xml(run))
    field.add_run('ページ')
    field._p.append(parse_xml(f'<w:moveTo w:id="5" {REVISION} {nsdecls("w")}>'
                              '<w:r><w:t>移した</w:t></w:r></w:moveTo>'))
    return '名前はもうある。\n前半後半\n1ページ移した'


def text_box(document):
    # As Word writes a text box: a drawing, and the same box in VML for older readers. The shapes'
    # own elements are left out; what is read is where the text sits.
    p = document.add_paragraph('本文')
    box = ('<w:txbxContent><w:p><w:r><w:t>枠の中</w:t></w:r></w:p></w:txbxContent>')
    p._p.append(parse_xml(
        f'<w:r {nsdecls("w")} xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"'
        ' xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"'
        ' xmlns:v="urn:schemas-microsoft-com:vml"><mc:AlternateContent>'
        f'<mc:Choice Requires="wps"><w:drawing><wps:txbx>{box}</wps:txbx></w:drawing></mc:Choice>'
        f'<mc:Fallback><w:pict><v:shape><v:textbox>{box}</v:textbox></v:shape></w:pict></mc:Fallback>'
        '</mc:AlternateContent></w:r>'))
    p.add_run('続き')
    # The box's paragraph is a line of its own, within the one it is anchored in.
    return '本文枠の中\n続き'


def english(document):
    document.add_paragraph('Only English here.')
    return 'Only English here.'


def saved(path, make):
    document = docx.Document()
    text = make(document)
    document.save(path)
    return text


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    at = lambda name: os.path.join(out, name)
    cases = []
    for make in (paragraphs, ruby, revisions, text_box, english):
        name = f'{make.__name__}.docx'
        cases.append({'file': name, 'text': saved(at(name), make)})

    # The same body, its parts stored rather than deflated.
    with zipfile.ZipFile(at('revisions.docx')) as deflated, \
         zipfile.ZipFile(at('stored.docx'), 'w', zipfile.ZIP_STORED) as stored:
        for item in deflated.infolist():
            stored.writestr(item.filename, deflated.read(item.filename))
    cases.append({'file': 'stored.docx', 'text': cases[2]['text']})

    with open(at('paragraphs.docx'), 'rb') as whole:
        good = whole.read()
    # Cut short, as a copy that did not finish.
    with open(at('cut.docx'), 'wb') as cut:
        cut.write(good[:len(good) // 2])
    cases.append({'file': 'cut.docx', 'failure': 'broken'})
    # Whole, but the body's compressed bytes spoilt.
    with zipfile.ZipFile(at('paragraphs.docx')) as z:
        body = z.getinfo('word/document.xml')
    start = body.header_offset + 30 + len(body.filename.encode()) + len(body.extra)
    spoilt = bytearray(good)
    spoilt[start:start + body.compress_size] = bytes([0xff]) * body.compress_size
    with open(at('spoilt.docx'), 'wb') as f:
        f.write(spoilt)
    cases.append({'file': 'spoilt.docx', 'failure': 'broken'})
    # A body that is not well-formed XML.
    with zipfile.ZipFile(at('malformed.docx'), 'w') as z:
        z.writestr('word/document.xml', f'<w:document {nsdecls("w")}><w:body>')
    cases.append({'file': 'malformed.docx', 'failure': 'broken'})
    # A zip that is not a Word document.
    with zipfile.ZipFile(at('other.docx'), 'w') as z:
        z.writestr('content.xml', '<office:document/>')
    cases.append({'file': 'other.docx', 'failure': 'no-document'})
    # Text named .docx.
    with open(at('text.docx'), 'w', encoding='utf-8') as f:
        f.write('吾輩は猫である。\n')
    cases.append({'file': 'text.docx', 'failure': 'not-zip'})
    # Word saves a document with a password as an OLE compound file: its signature, then sectors.
    with open(at('protected.docx'), 'wb') as f:
        f.write(bytes.fromhex('d0cf11e0a1b11ae1') + bytes(504))
    cases.append({'file': 'protected.docx', 'failure': 'protected'})

    with open(at('cases.json'), 'w', encoding='utf-8') as f:
        json.dump(cases, f, ensure_ascii=False, indent=1)


main()
