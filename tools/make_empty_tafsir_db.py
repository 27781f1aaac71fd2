#!/usr/bin/env python3
"""Creates a tafsir database with the supplied schema and no rows (used when the data file is absent)."""
import os
import sqlite3
import sys

path = sys.argv[1]
os.makedirs(os.path.dirname(path), exist_ok=True)
tmp = path + ".tmp"
if os.path.exists(tmp):
    os.remove(tmp)
con = sqlite3.connect(tmp)
con.executescript("""
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE tafsir (
  surah INTEGER NOT NULL CHECK (surah BETWEEN 1 AND 114),
  ayah  INTEGER NOT NULL CHECK (ayah >= 1),
  text  TEXT    NOT NULL,
  PRIMARY KEY (surah, ayah)
) WITHOUT ROWID;
""")
con.commit()
con.close()
os.replace(tmp, path)
