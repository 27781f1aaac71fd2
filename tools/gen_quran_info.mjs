#!/usr/bin/env node
// Generates src/services/quran_info_tables.cpp, the compiled-in division tables of QuranInfo, and
// src/search/surah_name_table.cpp, the surah names the search matches (plain C++, no Qt).
//
//   node tools/gen_quran_info.mjs              rewrite the committed files
//   node tools/gen_quran_info.mjs --check      exit 1 if a committed file differs from a fresh run
//   node tools/gen_quran_info.mjs --out DIR    write both files into DIR instead
//
// Sources: quran-meta (Hafs page, ruku and surah lists) and quran-json (Russian meanings, Arabic
// names and Latin transliterations of the surahs), both from tools/node_modules (npm ci in tools/).
// The output depends on nothing else, so two runs give byte-identical files.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { PageList, RukuList, SurahList } from "quran-meta/hafs";

const toolsDir = path.dirname(fileURLToPath(import.meta.url));
const repoDir = path.dirname(toolsDir);
const tablesFile = path.join("src", "services", "quran_info_tables.cpp");
const namesFile = path.join("src", "search", "surah_name_table.cpp");

function fail(message) {
    console.error(`gen_quran_info: ${message}`);
    process.exit(1);
}

function readJson(file) {
    return JSON.parse(fs.readFileSync(file, "utf8"));
}

function packageVersion(name) {
    return readJson(path.join(toolsDir, "node_modules", name, "package.json")).version;
}

const SURAH_COUNT = 114;
const PAGE_COUNT = 604;
const RUKU_COUNT = 558;
const JUZ_COUNT = 30;

// Titles shown in the index and the reader: the app's own Russian transliterations.
const NAMES = [
    "Аль-Фатиха", "Аль-Бакара", "Али Имран", "Ан-Ниса", "Аль-Маида", "Аль-Анам", "Аль-Араф", "Аль-Анфаль",
    "Ат-Тауба", "Йунус", "Худ", "Йусуф", "Ар-Рад", "Ибрахим", "Аль-Хиджр", "Ан-Нахль", "Аль-Исра", "Аль-Кахф",
    "Марьям", "Та Ха", "Аль-Анбийа", "Аль-Хаджж", "Аль-Муминун", "Ан-Нур", "Аль-Фуркан", "Аш-Шуара", "Ан-Намль",
    "Аль-Касас", "Аль-Анкабут", "Ар-Рум", "Лукман", "Ас-Саджда", "Аль-Ахзаб", "Саба", "Фатир", "Йа Син",
    "Ас-Саффат", "Сад", "Аз-Зумар", "Гафир", "Фуссилат", "Аш-Шура", "Аз-Зухруф", "Ад-Духан", "Аль-Джасийа",
    "Аль-Ахкаф", "Мухаммад", "Аль-Фатх", "Аль-Худжурат", "Каф", "Аз-Зарийат", "Ат-Тур", "Ан-Наджм", "Аль-Камар",
    "Ар-Рахман", "Аль-Вайкиа", "Аль-Хадид", "Аль-Муджадила", "Аль-Хашр", "Аль-Мумтахана", "Ас-Сафф",
    "Аль-Джумуа", "Аль-Мунафикун", "Ат-Тагабун", "Ат-Талак", "Ат-Тахрим", "Аль-Мульк", "Аль-Калям", "Аль-Хакка",
    "Аль-Мааридж", "Нух", "Аль-Джинн", "Аль-Муззаммиль", "Аль-Муддассир", "Аль-Кийама", "Аль-Инсан",
    "Аль-Мурсалят", "Ан-Наба", "Ан-Назиат", "Абаса", "Ат-Таквир", "Аль-Инфитар", "Аль-Мутаффифин",
    "Аль-Иншикак", "Аль-Бурудж", "Ат-Тарик", "Аль-Ала", "Аль-Гашийа", "Аль-Фаджр", "Аль-Баляд", "Аш-Шамс",
    "Аль-Ляйл", "Ад-Духа", "Аш-Шарх", "Ат-Тин", "Аль-Аляк", "Аль-Кадр", "Аль-Баййина", "Аз-Залзала",
    "Аль-Адийат", "Аль-Кариа", "Ат-Такасур", "Аль-Аср", "Аль-Хумаза", "Аль-Филь", "Курайш", "Аль-Маун",
    "Аль-Каусар", "Аль-Кафирун", "Ан-Наср", "Аль-Масад", "Аль-Ихляс", "Аль-Фалак", "Ан-Нас",
];

// The app's classification; quran-meta and quran-json agree with it (checked below).
const MEDINAN = new Set([2, 3, 4, 5, 8, 9, 13, 22, 24, 33, 47, 48, 49, 55, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66,
                         76, 98, 99, 110]);

// Rows whose wording the app fixes rather than taking quran-json's (which reads, for example,
// "Открывающая Коран" for surah 1, and the name "аль-Фуркан" instead of its meaning for 25).
const FIXED_ROWS = {
    1: { translated: "Открывающая Книгу", arabic: "الفاتحة" },
    2: { translated: "Корова", arabic: "البقرة" },
    3: { translated: "Семейство Имрана", arabic: "آل عمران" },
    11: { translated: "Худ", arabic: "هود" },
    20: { translated: "Та Ха", arabic: "طه" },
    25: { translated: "Различение", arabic: "الفرقان" },
    36: { translated: "Йа Син", arabic: "يس" },
    37: { translated: "Выстроившиеся в ряды", arabic: "الصافات" },
    112: { translated: "Очищение веры", arabic: "الإخلاص" },
    114: { translated: "Люди", arabic: "الناس" },
};

// quran-meta's ruku list lacks two section starts of the printed mushaf's 558-ruku division.
const EXTRA_RUKU_STARTS = [[28, 83], [31, 31]];

const compare = (a, b) => a[0] - b[0] || a[1] - b[1];

// --- surahs ---------------------------------------------------------------------------------------
if (NAMES.length !== SURAH_COUNT)
    fail(`expected ${SURAH_COUNT} names, have ${NAMES.length}`);
const chapters = readJson(path.join(toolsDir, "node_modules", "quran-json", "dist", "chapters", "ru", "index.json"));
const chaptersEn = readJson(path.join(toolsDir, "node_modules", "quran-json", "dist", "chapters", "en", "index.json"));
const arabicText = readJson(path.join(repoDir, "assets", "data", "quran_kfgqpc.json"));

const catalogue = [];
for (let s = 1; s <= SURAH_COUNT; ++s) {
    const [, ayahs, , , , isMeccan] = SurahList[s];
    const chapter = chapters[s - 1];
    if (chapter.id !== s)
        fail(`quran-json chapter ${s - 1} has id ${chapter.id}`);
    if (chapter.total_verses !== ayahs)
        fail(`surah ${s}: quran-meta counts ${ayahs} ayahs, quran-json ${chapter.total_verses}`);
    const packaged = arabicText[String(s)];
    if (!Array.isArray(packaged) || packaged.length !== ayahs)
        fail(`surah ${s}: quran-meta counts ${ayahs} ayahs, assets/data/quran_kfgqpc.json ${packaged?.length}`);
    const medinan = MEDINAN.has(s);
    if (isMeccan === medinan || (chapter.type === "medinan") !== medinan)
        fail(`surah ${s}: sources disagree on Meccan/Medinan`);
    const fixed = FIXED_ROWS[s] ?? {};
    const latin = chaptersEn[s - 1];
    if (latin.id !== s || !latin.transliteration?.trim())
        fail(`quran-json's English chapter ${s - 1} has id ${latin.id} and no transliteration`);
    catalogue.push({
        num: s,
        name: NAMES[s - 1],
        // quran-json leaves a trailing space on some meanings ("Хиджр ")
        translated: fixed.translated ?? chapter.translation.trim(),
        type: medinan ? "Мединская" : "Мекканская",
        ayahs,
        arabic: fixed.arabic ?? chapter.name.trim(),
        latin: latin.transliteration.trim(),
    });
}
const totalAyahs = catalogue.reduce((sum, row) => sum + row.ayahs, 0);
if (totalAyahs !== 6236)
    fail(`ayah counts sum to ${totalAyahs}`);

// quran-meta numbers ayahs 1..6236 through the Quran; SurahList[s][0] is surah s's first id.
function positionOf(ayahId) {
    let s = 1;
    while (s < SURAH_COUNT && SurahList[s + 1][0] <= ayahId)
        ++s;
    return [s, ayahId - SurahList[s][0] + 1];
}

// Lists are framed by a leading 0 and a trailing 6237 sentinel.
function startsOf(list, name) {
    if (list[0] !== 0 || list[list.length - 1] !== totalAyahs + 1)
        fail(`${name}: unexpected framing`);
    return list.slice(1, -1).map(positionOf);
}

function checkStarts(starts, name, count) {
    if (starts.length !== count)
        fail(`${name}: ${starts.length} starts, expected ${count}`);
    if (compare(starts[0], [1, 1]) !== 0)
        fail(`${name}: does not begin at (1, 1)`);
    starts.forEach(([s, a], i) => {
        if (s < 1 || s > SURAH_COUNT || a < 1 || a > catalogue[s - 1].ayahs)
            fail(`${name}: start ${i + 1} (${s}, ${a}) is no ayah`);
        if (i > 0 && compare(starts[i - 1], starts[i]) >= 0)
            fail(`${name}: start ${i + 1} (${s}, ${a}) is not after the previous one`);
    });
}

// --- pages ----------------------------------------------------------------------------------------
const pageStarts = startsOf(PageList, "PageList");
checkStarts(pageStarts, "pages", PAGE_COUNT);

const surahStartPage = catalogue.map(({ num }) => {
    let page = 0;
    while (page < PAGE_COUNT && compare(pageStarts[page], [num, 1]) <= 0)
        ++page;
    return page;
});

// --- rukus ----------------------------------------------------------------------------------------
const rukuStarts = startsOf(RukuList, "RukuList");
for (const extra of EXTRA_RUKU_STARTS) {
    if (rukuStarts.some((start) => compare(start, extra) === 0))
        fail(`RukuList already holds (${extra}); drop it from EXTRA_RUKU_STARTS`);
    rukuStarts.push(extra);
}
rukuStarts.sort(compare);
checkStarts(rukuStarts, "rukus", RUKU_COUNT);
for (let s = 1; s <= SURAH_COUNT; ++s) {
    if (!rukuStarts.some((start) => compare(start, [s, 1]) === 0))
        fail(`no ruku begins at (${s}, 1)`);
    const count = rukuStarts.filter(([rs]) => rs === s).length;
    const listed = SurahList[s][3] + EXTRA_RUKU_STARTS.filter(([es]) => es === s).length;
    if (count !== listed)
        fail(`surah ${s}: ${count} rukus in the table, quran-meta's SurahList implies ${listed}`);
}

// --- juz ------------------------------------------------------------------------------------------
const juzStartPage = Array.from({ length: JUZ_COUNT }, (_, i) => (i === 0 ? 1 : 20 * i + 2));

// --- output ---------------------------------------------------------------------------------------
// A C++ string literal: UTF-16 (u"…") for the catalogue, UTF-8 ("…") for the search's names.
function literal(text, prefix = "u") {
    if (/["\\\n\r]/.test(text))
        fail(`cannot quote ${JSON.stringify(text)}`);
    return `${prefix}"${text}"`;
}

function intRows(values, perLine, label) {
    const lines = [];
    for (let i = 0; i < values.length; i += perLine) {
        const chunk = values.slice(i, i + perLine);
        const numbers = chunk.map((v) => String(v).padStart(3)).join(", ");
        lines.push(`    ${numbers},  // ${label} ${i + 1}-${i + chunk.length}`);
    }
    return lines.join("\n");
}

const lines = [];
lines.push(
    `// Generated by tools/gen_quran_info.mjs from quran-meta@${packageVersion("quran-meta")} (Hafs page, ruku and`,
    `// surah lists) and quran-json@${packageVersion("quran-json")} (surah meanings and Arabic names). Do not edit:`,
    `// change the script and run \`node tools/gen_quran_info.mjs\`.`,
    `#include "services/quran_info.h"`,
    ``,
    `// constinit: every table is built by the compiler; nothing runs at start-up.`,
    `constinit const std::array<SurahRecord, QuranInfo::surahCount> QuranInfo::surahCatalogue{{`,
);
for (const row of catalogue) {
    lines.push(`    {${row.num}, ${literal(row.name)}, ${literal(row.translated)}, ${literal(row.type)}, ${row.ayahs}, ` +
               `${literal(row.arabic)}},`);
}
lines.push(`}};`, ``);

lines.push(`constinit const std::array<AyahPosition, QuranInfo::rukuCount> QuranInfo::rukuStarts{{`);
for (let i = 0; i < rukuStarts.length; i += 8) {
    const chunk = rukuStarts.slice(i, i + 8);
    const pairs = chunk.map(([s, a]) => `{${String(s).padStart(3)}, ${String(a).padStart(3)}}`).join(", ");
    lines.push(`    ${pairs},  // rukus ${i + 1}-${i + chunk.length}`);
}
lines.push(`}};`, ``);

lines.push(`constinit const std::array<int, QuranInfo::pageCount> QuranInfo::pageStartSurah{{`);
lines.push(intRows(pageStarts.map(([s]) => s), 10, "pages"));
lines.push(`}};`, ``);
lines.push(`constinit const std::array<int, QuranInfo::pageCount> QuranInfo::pageStartAyah{{`);
lines.push(intRows(pageStarts.map(([, a]) => a), 10, "pages"));
lines.push(`}};`, ``);
lines.push(`constinit const std::array<int, QuranInfo::surahCount> QuranInfo::surahStartPage{{`);
lines.push(intRows(surahStartPage, 10, "surahs"));
lines.push(`}};`, ``);
lines.push(`constinit const std::array<int, QuranInfo::juzCount> QuranInfo::juzStartPage{{`);
lines.push(intRows(juzStartPage, 10, "juz"));
lines.push(`}};`);
const tablesOutput = lines.join("\n") + "\n";

// --- the search's surah names ---------------------------------------------------------------------
const nameLines = [
    `// Generated by tools/gen_quran_info.mjs from the catalogue (Russian names and meanings, Arabic names)`,
    `// and quran-json@${packageVersion("quran-json")} dist/chapters/en (Latin transliterations). Do not edit:`,
    `// change the script and run \`node tools/gen_quran_info.mjs\`.`,
    `#include "search/surah_name_table.h"`,
    ``,
    `constinit const std::array<SurahNames::NameRow, SurahNames::surahCount> SurahNames::nameTable{{`,
];
for (const row of catalogue) {
    nameLines.push(`    {${literal(row.name, "")}, ${literal(row.translated, "")}, ${literal(row.arabic, "")}, ` +
                   `${literal(row.latin, "")}},`);
}
nameLines.push(`}};`);
const namesOutput = nameLines.join("\n") + "\n";

// --- write or check -------------------------------------------------------------------------------
const outputs = [[tablesFile, tablesOutput], [namesFile, namesOutput]];
const args = process.argv.slice(2);
if (args[0] === "--check") {
    let stale = false;
    for (const [file, output] of outputs) {
        const target = path.join(repoDir, file);
        const current = fs.existsSync(target) ? fs.readFileSync(target, "utf8") : null;
        if (current !== output) {
            const tmp = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "quran-info-")), path.basename(file));
            fs.writeFileSync(tmp, output);
            console.error(`gen_quran_info: ${target} is out of date; a fresh run is in ${tmp}`);
            stale = true;
        } else {
            console.log(`${target} is up to date`);
        }
    }
    if (stale)
        fail("regenerate with node tools/gen_quran_info.mjs");
} else {
    const dir = args[0] === "--out" ? args[1] : repoDir;
    if (!dir)
        fail("--out needs a directory");
    for (const [file, output] of outputs) {
        const target = args[0] === "--out" ? path.join(dir, path.basename(file)) : path.join(dir, file);
        fs.writeFileSync(target, output);
        console.log(`wrote ${target}`);
    }
}
