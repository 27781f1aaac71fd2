#!/usr/bin/env python3
"""Converts quran-json's Arabic text and Russian translation into Lumora's text asset format:
one JSON object keyed "1".."114", each value the array of that surah's ayah texts in order."""
import json
import sys
from pathlib import Path

tools = Path(__file__).resolve().parent
src = tools / "node_modules" / "quran-json" / "dist"
out = tools.parent / "assets" / "data"


def convert(source_name: str, field: str) -> dict:
    chapters = json.loads((src / source_name).read_text(encoding="utf-8"))
    result = {}
    for chapter in chapters:
        verses = sorted(chapter["verses"], key=lambda v: v["id"])
        if [v["id"] for v in verses] != list(range(1, len(verses) + 1)):
            sys.exit(f"{source_name}: surah {chapter['id']} has gaps in its verse ids")
        result[str(chapter["id"])] = [v[field] for v in verses]
    if list(result) != [str(i) for i in range(1, 115)]:
        sys.exit(f"{source_name}: expected surahs 1..114")
    return result


def render(data: dict) -> str:
    return json.dumps(data, ensure_ascii=False, separators=(",", ":")) + "\n"


def main() -> None:
    """With --check, compares fresh output with the committed files instead of writing them."""
    check = "--check" in sys.argv[1:]
    assets = {
        "quran_kfgqpc.json": render(convert("quran.json", "text")),
        "ru_tarsen.json": render(convert("quran_ru.json", "translation")),
    }
    stale = []
    for name, text in assets.items():
        target = out / name
        if check:
            if not target.exists() or target.read_text(encoding="utf-8") != text:
                stale.append(name)
        else:
            out.mkdir(parents=True, exist_ok=True)
            target.write_text(text, encoding="utf-8")
    if stale:
        sys.exit("out of date with quran-json: " + ", ".join(stale))


if __name__ == "__main__":
    main()
