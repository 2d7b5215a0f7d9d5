#!/usr/bin/env python3
"""Writes the seed corpus of the data-file fuzz target into fuzz/corpus/datafile/.

Deterministic: fixed IVs and a fixed test key (the fuzz target's own, not the game's), so
running it again gives the same files. Needs Debian's python3-cryptography.
"""
import base64
import pathlib
import struct
import warnings
import zlib

warnings.filterwarnings("ignore")  # Blowfish is deprecated in newer releases of the package
try:
    from cryptography.hazmat.decrepit.ciphers.algorithms import Blowfish
except ImportError:
    from cryptography.hazmat.primitives.ciphers.algorithms import Blowfish
from cryptography.hazmat.primitives.ciphers import Cipher, modes

KEY = b"FuzzKey0123456789abc"
MARKER = struct.pack(">H", 20) + base64.b64encode(b"#TNDRLENCRYPTED")


def envelope(plain: bytes, iv: bytes) -> bytes:
    pad = 8 - len(plain) % 8
    encryptor = Cipher(Blowfish(KEY), modes.CBC(iv)).encryptor()
    return iv + encryptor.update(plain + bytes([pad]) * pad) + encryptor.finalize()


def deflate(data: bytes) -> bytes:
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def main() -> None:
    out = pathlib.Path(__file__).resolve().parent / "corpus" / "datafile"
    out.mkdir(parents=True, exist_ok=True)
    records = b'{"a": {"v": 1, "s": "text"}, "records": [1, {"b": null}], "c": [true, 2.5]}'
    seeds = {
        "plain.json": records,
        "list.json": b'[{"x": 1}, "y"]',
        "utf16le.json": b"\xff\xfe" + '{"\u00e9": 1}'.encode("utf-16-le"),
        "utf8bom.json": b"\xef\xbb\xbf" + records,
        "compressed.dat": MARKER + deflate(envelope(records, bytes(range(8)))),
        "uncompressed.dat": MARKER + envelope(records, bytes(range(8, 16))),
        "empty-plain.dat": MARKER + deflate(envelope(b"", bytes(8))),
        "envelope-only.dat": envelope(b'{"a": 1}', bytes(range(16, 24))),
        "marker-only.dat": MARKER,
    }
    for name, data in seeds.items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
