// A tagged reply read from its bytes as they arrive. A result that is an array of objects (the
// records of a large read) is parsed a run of whole elements at a time, so neither the reply's
// bytes nor its text is ever held whole: at 100,000 records those are 33 MB each. And the texts
// that repeat in it (an account's name, a category, a merchant) share one string. What is alive
// when the records are made sets how far the engine lets its heap grow before it collects again,
// several times that much, so both show in the web process's peak. Anything else (an error, a
// refusal, any other result) is gathered and read as text.

/** A reply whose result was read as it arrived. */
export interface ReadReply {
  result: unknown;
}

const [comma, openBrace, closeBrace, quote, openBracket, tagR] = [0x2c, 0x7b, 0x7d, 0x22, 0x5b, 0x52];
const isSpace = (byte: number) => byte === 0x20 || byte === 0x0a || byte === 0x0d || byte === 0x09;
const trailingSpaces = /[ \t\n\r]*$/;
const onlySpaces = /^[ \t\n\r]*$/;
// Texts longer than this are kept as they came: notes and the like seldom repeat.
const longestShared = 64;
// The unpacker hands out small pieces: elements are parsed once this many bytes have come, so
// each run is parsed in one go and the calls per piece do not add up.
const defaultRunBytes = 256 * 1024;

/**
 * Where the bytes may be cut between two elements: at the last `},{"`, the comma being the cut.
 * The four bytes also stand inside an element (objects in an array in a record) and at the end of
 * a text that ends in `},{`; the part before such a cut ends inside an element and does not
 * parse, and the reader then reads the rest whole.
 */
function lastCut(bytes: Uint8Array): number {
  for (let at = bytes.lastIndexOf(comma); at > 0; at = bytes.lastIndexOf(comma, at - 1)) {
    if (bytes[at - 1] === closeBrace && bytes[at + 1] === openBrace && bytes[at + 2] === quote) return at;
  }
  return -1;
}

/** The elements of an array's inner text: its elements with the commas between them. */
const elementsOf = (text: string) => JSON.parse(`[${text}]`) as unknown[];

function joined(parts: readonly Uint8Array[]): Uint8Array {
  if (parts.length === 1) return parts[0]!;
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

export class ReplyReader {
  private readonly decoder = new TextDecoder();
  // "head": before the result's first byte; "array": after the "[" of an array result; "text":
  // anything else, gathered whole.
  private mode: "head" | "array" | "text" = "head";
  private readonly head: number[] = [];
  private readonly texts: string[] = [];
  private readonly items: unknown[] = [];
  // The array's bytes after the last run of elements parsed: they begin with an element.
  private rest: Uint8Array[] = [];
  private restBytes = 0;
  private readonly shared = new Map<string, string>();
  // Cleared by a cut that did not parse: the rest is then read whole at the end.
  private cutting = true;
  private readonly runBytes: number;

  constructor({ runBytes = defaultRunBytes }: { runBytes?: number } = {}) {
    this.runBytes = runBytes;
  }

  /** Takes the reply's next bytes. */
  push(piece: Uint8Array): void {
    if (this.mode === "head") piece = this.readHead(piece);
    if (piece.length === 0) return;
    if (this.mode === "text") this.texts.push(this.decoder.decode(piece, { stream: true }));
    else this.readArray(piece);
  }

  /** The whole reply: its text, or its result once read. */
  end(): string | ReadReply {
    if (this.mode === "head") this.toText();
    if (this.mode === "text") return this.texts.join("") + this.decoder.decode();
    // The last run of elements and the array's end: "]" and spaces.
    const body = this.decoder.decode(joined(this.rest)).replace(trailingSpaces, "");
    if (!body.endsWith("]")) throw new SyntaxError("JSON Parse error: Unexpected end of input");
    const inner = body.slice(0, -1);
    if (!onlySpaces.test(inner)) this.keep(elementsOf(inner));
    else if (this.items.length > 0) throw new SyntaxError("JSON Parse error: Unexpected comma at the end of an array");
    return { result: this.items };
  }

  private toText(): void {
    this.mode = "text";
    this.texts.push(this.decoder.decode(Uint8Array.from(this.head), { stream: true }));
  }

  // The tag "R" and the spaces after it: a result that opens with "[" is read in runs.
  private readHead(piece: Uint8Array): Uint8Array {
    for (let at = 0; at < piece.length; at += 1) {
      const byte = piece[at]!;
      if (this.head.length === 0 ? byte !== tagR : !isSpace(byte)) {
        if (this.head.length > 0 && byte === openBracket) {
          this.mode = "array";
          return piece.subarray(at + 1);
        }
        this.toText();
        return piece.subarray(at);
      }
      this.head.push(byte);
    }
    return piece.subarray(piece.length);
  }

  private readArray(piece: Uint8Array): void {
    this.rest.push(piece);
    this.restBytes += piece.length;
    const cut = this.cutting && this.restBytes >= this.runBytes ? lastCut(piece) : -1;
    if (cut < 0) return;
    const bytes = joined([...this.rest.slice(0, -1), piece.subarray(0, cut)]);
    const text = this.decoder.decode(bytes);
    let elements: unknown[];
    try {
      elements = elementsOf(text);
    } catch {
      // Cut inside an element (or bytes that are not JSON): no more cuts, it is all read at the end.
      this.cutting = false;
      return;
    }
    this.keep(elements);
    this.rest = [piece.subarray(cut + 1)];
    this.restBytes = this.rest[0]!.length;
  }

  private keep(elements: unknown[]): void {
    const shared = this.shared;
    for (const element of elements) {
      if (typeof element === "object" && element !== null && !Array.isArray(element)) {
        const record = element as Record<string, unknown>;
        for (const key in record) {
          const value = record[key];
          // An id is its record's own.
          if (key === "id" || typeof value !== "string" || value.length > longestShared) continue;
          const first = shared.get(value);
          if (first === undefined) shared.set(value, value);
          else record[key] = first;
        }
      }
      this.items.push(element);
    }
  }
}
