// Times the reference tajweed colouring (node's RegExp) over a whole text asset, the way
// bench_tajweed times the C++ parser. Warms up, prints "ready", then for each stdin line "N"
// makes N passes over every ayah and prints one line with the N times in milliseconds, so the
// two sides can take turns under the same machine load. Ends at end of input.
//   node bench_tajweed.mjs FILE.json
import { createInterface } from 'node:readline';
import { loadAyahs, parse } from '../tests/tajweed_reference.mjs';

const texts = loadAyahs(process.argv[2]).map((a) => a.text);
const base = { color: 0xFFFFFFFF, fontSize: 33, height: 1.8, fontFamily: 'Hafs' };

let runs = 0;
const pass = () => {
  let count = 0;
  for (const t of texts) count += parse(t, base, true).length;
  runs = count;
};
for (let i = 0; i < 5; i++) pass();
console.log(`ready ${runs}`);

for await (const line of createInterface({ input: process.stdin })) {
  const times = [];
  for (let i = 0; i < Number(line); i++) {
    const t0 = process.hrtime.bigint();
    pass();
    times.push((Number(process.hrtime.bigint() - t0) / 1e6).toFixed(4));
  }
  console.log(times.join(' '));
}
