// Reference implementation of the tajweed colouring in JavaScript, whose RegExp is the
// ECMAScript engine the C++ parser must agree with. Used by tst_tajweed_parser and the benchmark.
//
//   node tajweed_reference.mjs patterns          the six pattern sources, as one JSON array
//   node tajweed_reference.mjs compare < LINES   one JSON string per input line; prints per line
//                                                {"m":[six flat [s,e,...] arrays],"r":runs}
//   node tajweed_reference.mjs dump FILE.json    same output as tajweed_dump FILE.json
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const N = '[\u0646\u0034\u0038\u0033\u0036\u08F0\u08F1\u08F2\u0657\u0656\u065E]';
const S = '[\u0652\u06E1\u0627\u0649]';
const W = '[\u06DB\u06DA\u06D7\u06D6\u06D9\u06D8]';

export const patterns = [
  '[\u0646|\u0645]\u0651',
  '[\u0642\u0637\u0628\u062C\u062F](\u0652|\u06E1|[^\u0647]?[^\u0647\u044B\u0430]?[^\u0647\u044B\u0430]$)',
  `[\u06E2\u06ED]${S}?${W}? ?\u0628`,
  `(${N}${S}?${W}? [\u0646\u0645\u064A\u0648]\u0651?)|\u0645[\u0652\u06DB\u06DA\u06D7\u06D6\u06D9\u06D8\u06E1]? \u0645`,
  `${N}${S}?${W}? [\u0631\u0644]`,
  `(${N}${S}?${W}? ?[\u0635\u0630\u062B\u0643\u062C\u0634\u0642\u0633\u062F\u0637\u0632\u0641\u062A\u0636\u0638\u06A9])|\u0645[\u0652\u06E1]? ?\u0628`,
];
export const colours = [0xFFFF5722, 0xFF4CAF50, 0xFF9C27B0, 0xFF2196F3, 0xFF03A9F4, 0xFFE91E63];

let regexes = null;
function compiled() {
  if (!regexes) regexes = patterns.map((p) => new RegExp(p, 'g'));
  return regexes;
}

export function matches(rule, text) {
  const re = compiled()[rule];
  const out = [];
  re.lastIndex = 0;
  let m;
  while ((m = re.exec(text)) !== null) out.push(m.index, m.index + m[0].length);
  return out;
}

export function getStartOffset(start, text) {
  if (start <= 0) return start;
  const c = text.charCodeAt(start - 1);
  if (c !== 0x064B && c !== 0x064C && c !== 0x064D && c !== 0x064E && c !== 0x064F &&
      c !== 0x0650 && c !== 0x06ED && c !== 0x06E2) return start;
  if (start - 2 >= 0 && text.charCodeAt(start - 2) === 0x0651) return start - 2;
  return start - 1;
}

export function getEndOffset(end, text) {
  const n = text.length;
  if (end < n && text.charCodeAt(end) === 0x0651)
    return end + 2 < n && text.charCodeAt(end + 2) === 0x0670 ? end + 3 : end + 2;
  if (end + 1 >= n) return end + 2;
  const c = text.charCodeAt(end + 1);
  if (c === 0x0670 || c === 0x0651) return end + 2;
  if (end + 2 >= n) return end + 1;
  if (c === 0x0614) return end + 2;
  return end + 1;
}

// The colour of every code unit (undefined where no rule paints), rules applied in order.
function colourMap(text) {
  const n = text.length;
  const map = new Array(n).fill(undefined);
  const paint = (a, b, c) => {
    for (let i = Math.max(a, 0); i < b && i < n; i++) map[i] = c;
  };
  const re = compiled();
  for (let rule = 0; rule < 6; rule++) {
    const r = re[rule];
    const c = colours[rule];
    r.lastIndex = 0;
    let m;
    while ((m = r.exec(text)) !== null) {
      const s = m.index;
      const e = s + m[0].length;
      switch (rule) {
        case 0: paint(s, getEndOffset(e, text), c); break;
        case 1: paint(s, e + 1 < n && text.charCodeAt(e) === 0x0614 ? e + 1 : e, c); break;
        case 2: {
          const p = s >= 1 ? text.charCodeAt(s - 1) : -1;
          const s2 = p === 0x064E || p === 0x064F || p === 0x0650 || p === 0x06ED ? s - 2 : s;
          paint(s2, getEndOffset(e, text), c);
          break;
        }
        case 3: paint(getStartOffset(s, text), getEndOffset(e, text), c); break;
        case 4: paint(getStartOffset(s, text), e - 1, c); break;
        case 5: paint(getStartOffset(s, text), getEndOffset(e, text), c); break;
      }
    }
  }
  return map;
}

// Runs as [start, end, colour or undefined].
export function runs(text, showTajweed) {
  if (!showTajweed) return [[0, text.length, undefined]];
  const map = colourMap(text);
  const n = text.length;
  const out = [];
  let m = 0;
  while (m < n) {
    const c = map[m];
    let i = m;
    while (i < n && map[i] === c) i++;
    out.push([m, i, c]);
    m = i;
  }
  return out;
}

// What the reader gets: styled runs, the base style with only the colour replaced. Cuts the
// runs itself rather than mapping runs(): the node benchmark times this function.
export function parse(text, baseStyle, showTajweed) {
  if (!showTajweed) return [{ text, style: baseStyle }];
  const map = colourMap(text);
  const n = text.length;
  const out = [];
  let m = 0;
  while (m < n) {
    const c = map[m];
    let i = m;
    while (i < n && map[i] === c) i++;
    out.push({ text: text.substring(m, i), style: c === undefined ? baseStyle : { ...baseStyle, color: c } });
    m = i;
  }
  return out;
}

export function colourName(c) {
  return c === undefined ? 'null' : '"0x' + c.toString(16).toUpperCase().padStart(8, '0') + '"';
}

export function runsJson(rs) {
  return '[' + rs.map(([s, e, c]) => `[${s},${e},${colourName(c)}]`).join(',') + ']';
}

// Ayahs of a packaged text asset in surah, then ayah order.
export function loadAyahs(path) {
  const data = JSON.parse(readFileSync(path, 'utf8'));
  const out = [];
  for (const key of Object.keys(data).sort((a, b) => Number(a) - Number(b)))
    data[key].forEach((text, i) => out.push({ s: Number(key), a: i + 1, text }));
  return out;
}

function main(argv) {
  const mode = argv[0];
  if (mode === 'patterns') {
    process.stdout.write(JSON.stringify(patterns) + '\n');
  } else if (mode === 'compare') {
    const lines = readFileSync(0, 'utf8').split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    const out = [];
    for (const line of lines) {
      const text = JSON.parse(line);
      const m = [0, 1, 2, 3, 4, 5].map((r) => matches(r, text));
      out.push(`{"m":${JSON.stringify(m)},"r":${runsJson(runs(text, true))}}`);
    }
    process.stdout.write(out.join('\n') + '\n');
  } else if (mode === 'dump') {
    const out = loadAyahs(argv[1]).map(
      ({ s, a, text }) => `{"s":${s},"a":${a},"runs":${runsJson(runs(text, true))}}`);
    process.stdout.write(out.join('\n') + '\n');
  } else {
    process.stderr.write('usage: tajweed_reference.mjs patterns | compare | dump FILE.json\n');
    process.exit(2);
  }
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) main(process.argv.slice(2));
