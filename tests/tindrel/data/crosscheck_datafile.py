#!/usr/bin/env python3
"""Cross-checks the encrypted data-file format against an independent implementation.

Files written here (Blowfish-CBC from the cryptography package, raw DEFLATE from zlib) must
decrypt with rivetfall-tool to the exact JSON text, files the tool writes must decrypt here,
and a wrong key or a damaged file must make the tool fail without writing its output.

Usage: crosscheck_datafile.py RIVETFALL_TOOL WORK_DIR
"""
import base64
import os
import pathlib
import secrets
import string
import struct
import subprocess
import sys
import warnings
import zlib

warnings.filterwarnings("ignore")  # Blowfish is deprecated in newer releases of the package
try:
    from cryptography.hazmat.decrepit.ciphers.algorithms import Blowfish
except ImportError:
    from cryptography.hazmat.primitives.ciphers.algorithms import Blowfish
from cryptography.hazmat.primitives.ciphers import Cipher, modes

MARKER = struct.pack(">H", 20) + base64.b64encode(b"#TNDRLENCRYPTED")


def encrypt(plain: bytes, key: bytes, compress: bool) -> bytes:
    iv = os.urandom(8)
    pad = 8 - len(plain) % 8
    enc = Cipher(Blowfish(key), modes.CBC(iv)).encryptor()
    body = iv + enc.update(plain + bytes([pad]) * pad) + enc.finalize()
    if compress:
        c = zlib.compressobj(9, zlib.DEFLATED, -15)
        body = c.compress(body) + c.flush()
    return MARKER + body


def decrypt(data: bytes, key: bytes, compressed: bool) -> bytes:
    assert data[:22] == MARKER, "marker missing"
    body = data[22:]
    if compressed:
        d = zlib.decompressobj(-15)
        body = d.decompress(body) + d.flush()
        assert d.eof and not d.unused_data, "DEFLATE stream incomplete or followed by bytes"
    dec = Cipher(Blowfish(key), modes.CBC(body[:8])).decryptor()
    padded = dec.update(body[8:]) + dec.finalize()
    pad = padded[-1]
    assert 1 <= pad <= 8 and padded[-pad:] == bytes([pad]) * pad, "invalid padding"
    return padded[:-pad]


class Check:
    def __init__(self, tool: str, work: pathlib.Path):
        self.tool = tool
        self.work = work
        self.failures = 0
        alphabet = string.ascii_letters + string.digits
        self.key = "".join(secrets.choice(alphabet) for _ in range(20))
        self.key_file = work / "key.txt"
        self.key_file.write_text(self.key + "\n")

    def run(self, *args: str) -> subprocess.CompletedProcess:
        return subprocess.run([self.tool, "datafile", *args], capture_output=True)

    def expect(self, ok: bool, what: str, detail: str = "") -> None:
        print(("ok   " if ok else "FAIL ") + what + ("" if ok or not detail else ": " + detail))
        if not ok:
            self.failures += 1

    def main(self) -> int:
        texts = {
            "robots": b'{"robots": {"r1": {"name": "Rusty", "hp": 100}, "r2": {"name": "Bolt"}}, "x": [1, 2.5]}\n',
            "empty": b"{}",
            "unicode": '{"\u00e9t\u00e9": "\u2603 snow", "pad": "12345678"}'.encode(),
            "large": ('{"items": [' + ",".join('{"i": %d}' % i for i in range(3000)) + "]}").encode(),
        }
        key = self.key.encode()
        for compress in (True, False):
            flags = [] if compress else ["--no-compress"]
            form = "compressed" if compress else "uncompressed"
            for name, text in texts.items():
                src = self.work / f"{name}-{form}.py.dat"
                src.write_bytes(encrypt(text, key, compress))
                out = self.work / f"{name}-{form}.tool.json"
                r = self.run("decrypt", "--key-file", str(self.key_file), *flags, str(src), str(out))
                self.expect(r.returncode == 0 and out.read_bytes() == text,
                            f"tool decrypts a {form} '{name}' file written here", r.stderr.decode())

                plain = self.work / f"{name}.json"
                plain.write_bytes(text)
                enc = self.work / f"{name}-{form}.tool.dat"
                r = self.run("encrypt", "--key-file", str(self.key_file), *flags, str(plain), str(enc))
                ok = r.returncode == 0
                try:
                    ok = ok and decrypt(enc.read_bytes(), key, compress) == text
                except Exception as e:  # noqa: BLE001 - any failure here is a mismatch
                    ok, r.stderr = False, str(e).encode()
                self.expect(ok, f"a {form} '{name}' file written by the tool decrypts here", r.stderr.decode())

        src = self.work / "robots-compressed.py.dat"
        r = self.run("dump", "--key-file", str(self.key_file), "--attribute", "robots", str(src), "-")
        self.expect(r.returncode == 0 and r.stdout == b"r1\t[class StaticData]\nr2\t[class StaticData]\n",
                    "tool dumps the records of a file written here", (r.stdout + r.stderr).decode())

        wrong = self.work / "wrong-key.txt"
        wrong.write_text("".join(reversed(self.key)) + "X\n")
        good = (self.work / "robots-compressed.py.dat").read_bytes()
        damaged = {
            "a wrong key": (good, wrong),
            "a truncated file": (good[:-5], self.key_file),
            "a length field beyond the file": (good[:15], self.key_file),
            "DEFLATE garbage": (MARKER + b"\xff\xfe\xfd\x00\x13\x37", self.key_file),
            "invalid padding": (encrypt(b"{}", b"another-key-entirely", True), self.key_file),
        }
        for what, (data, key_file) in damaged.items():
            src = self.work / "damaged.dat"
            src.write_bytes(data)
            out = self.work / "damaged.json"
            if out.exists():
                out.unlink()
            r = self.run("decrypt", "--key-file", str(key_file), str(src), str(out))
            self.expect(r.returncode != 0 and not out.exists() and r.stderr.strip() != b""
                        and self.key.encode() not in r.stderr,
                        f"tool refuses {what}", f"status {r.returncode}, {r.stderr.decode()}")

        print(f"{self.failures} failure(s)")
        return 1 if self.failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    work = pathlib.Path(sys.argv[2])
    work.mkdir(parents=True, exist_ok=True)
    sys.exit(Check(sys.argv[1], work).main())
