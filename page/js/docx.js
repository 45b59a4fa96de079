// A Word file's (.docx) body text, for the page to count as text: the zip read here, its
// word/document.xml inflated by the browser's DecompressionStream and parsed by the parser the
// caller gives (the browser's DOMParser; the tests give node theirs). No DOM of its own.
// Footnotes, headers, footers and comments are parts of their own, not read.

const wordNamespace = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
const compatibilityNamespace = 'http://schemas.openxmlformats.org/markup-compatibility/2006';

// Why a file gives no text: protected (a password, or the old .doc format: both are OLE compound
// files), not-zip, no-document (a zip without Word's body) or broken.
export class WordFailure extends Error {
  constructor(kind) {
    super(kind);
    this.kind = kind;
  }
}

async function bytesOf(blob, start, end) {
  return new Uint8Array(await blob.slice(start, end).arrayBuffer());
}
const startsWith = (bytes, signature) => signature.every((b, k) => bytes[k] === b);
const oleSignature = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];
const localSignature = [0x50, 0x4b, 0x03, 0x04];
const centralSignature = [0x50, 0x4b, 0x01, 0x02];
const endSignature = [0x50, 0x4b, 0x05, 0x06];

// Where the named entry lies, from the zip's central directory, which its end record points to.
// The end record is in the last 22 bytes, or before a comment of up to 65,535.
async function zipEntry(blob, name) {
  const head = await bytesOf(blob, 0, 8);
  if (startsWith(head, oleSignature)) throw new WordFailure('protected');
  if (!startsWith(head, localSignature)) throw new WordFailure('not-zip');
  const tailStart = Math.max(0, blob.size - 22 - 0xffff);
  const tail = await bytesOf(blob, tailStart, blob.size);
  let end = tail.length - 22;
  while (end >= 0 && !startsWith(tail.subarray(end), endSignature)) --end;
  if (end < 0) throw new WordFailure('broken');
  const record = new DataView(tail.buffer, end);
  const size = record.getUint32(12, true);
  const offset = record.getUint32(16, true);
  const directory = await bytesOf(blob, offset, offset + size);
  const fields = new DataView(directory.buffer);
  for (let at = 0; at + 46 <= directory.length;) {
    if (!startsWith(directory.subarray(at), centralSignature)) throw new WordFailure('broken');
    const nameLength = fields.getUint16(at + 28, true);
    if (new TextDecoder().decode(directory.subarray(at + 46, at + 46 + nameLength)) === name) {
      return {method: fields.getUint16(at + 10, true), compressedSize: fields.getUint32(at + 20, true),
              offset: fields.getUint32(at + 42, true)};
    }
    at += 46 + nameLength + fields.getUint16(at + 30, true) + fields.getUint16(at + 32, true);
  }
  throw new WordFailure('no-document');
}

// The entry's bytes, inflated when deflated, as UTF-8 text.
async function entryText(blob, entry) {
  const local = await bytesOf(blob, entry.offset, entry.offset + 30);
  if (local.length < 30 || !startsWith(local, localSignature)) throw new WordFailure('broken');
  const fields = new DataView(local.buffer);
  const start = entry.offset + 30 + fields.getUint16(26, true) + fields.getUint16(28, true);
  const compressed = blob.slice(start, start + entry.compressedSize);
  let stream = compressed.stream();
  if (entry.method === 8) {
    stream = stream.pipeThrough(new DecompressionStream('deflate-raw'));
  } else if (entry.method !== 0) {
    throw new WordFailure('broken');
  }
  try {
    return await new Response(stream).text();
  } catch {
    throw new WordFailure('broken');
  }
}

// The text of the body, in order: paragraphs as lines, tabs and breaks as such. Left out: what a
// paragraph's properties hold (a tab stop is no tab), ruby text (its base stays), deleted or
// moved-away revisions (whose text is w:t). Deleted text and fields' instructions (whose
// results stay) are elements of their own, not w:t. A paragraph whose end was deleted runs on
// into the next. A text box is written twice, for new readers and as a fallback for old ones:
// its text is read once.
function bodyText(document) {
  const parts = [];
  const elements = function* (parent) {
    for (let node = parent.firstChild; node; node = node.nextSibling) {
      if (node.nodeType === 1) yield node;
    }
  };
  const child = (element, name) => [...elements(element)].find(
      (node) => node.namespaceURI === wordNamespace && node.localName === name);
  const endDeleted = (p) => {
    const properties = child(p, 'pPr');
    const run = properties && child(properties, 'rPr');
    return Boolean(run && child(run, 'del'));
  };
  const walk = (element) => {
    for (const node of elements(element)) {
      const name = node.namespaceURI === wordNamespace ? node.localName
                 : node.namespaceURI === compatibilityNamespace ? `mc:${node.localName}` : '';
      if (name === 't') {
        parts.push(node.textContent);
      } else if (name === 'tab') {
        parts.push('\t');
      } else if (name === 'br' || name === 'cr') {
        parts.push('\n');
      } else if (name === 'p') {
        walk(node);
        if (!endDeleted(node)) parts.push('\n');
      } else if (!['pPr', 'rPr', 'rt', 'del', 'moveFrom', 'mc:Fallback'].includes(name)) {
        walk(node);
      }
    }
  };
  walk(document.documentElement);
  return parts.join('').replace(/\n$/, '');
}

// The body text of a .docx Blob; parseXml(text) gives a Document, or null when the text is not
// well-formed XML. Throws WordFailure.
export async function wordText(blob, parseXml) {
  const document = parseXml(await entryText(blob, await zipEntry(blob, 'word/document.xml')));
  if (!document) throw new WordFailure('broken');
  return bodyText(document);
}
