#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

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


def png(width: int, height: int, color_type: int = 6, depth: int = 8) -> bytes:
    """A small PNG of a gradient, written here so that the seeds need no image library."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[color_type]
    rows = b"".join(b"\0" + bytes((x * 37 + y * 11 + c) & 0xFF for x in range(width) for c in range(channels))
                    for y in range(height))

    def chunk(kind: bytes, body: bytes) -> bytes:
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, 0)
    palette = chunk(b"PLTE", bytes(range(48))) if color_type == 3 else b""
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + palette + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


ATLAS = b"""<TextureAtlas imagePath="sheet.png">
  <SubTexture name="hand_touch_up" x="0" y="0" width="32" height="32"/>
  <SubTexture name="hand_touch_down" x="32" y="0" width="30" height="28" frameX="-1" frameY="-2" frameWidth="32" frameHeight="32"/>
  <SubTexture name="bolt_0001" x="64" y="0" width="16" height="16" rotated="true"/>
</TextureAtlas>
"""

FONT = b"""<font>
  <info face="Title" size="32"/>
  <common lineHeight="38" base="30"/>
  <pages><page id="0" file="title.png"/></pages>
  <chars count="4">
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="8"/>
    <char id="65" x="0" y="0" width="20" height="26" xoffset="1" yoffset="4" xadvance="21"/>
    <char id="97" x="20" y="0" width="16" height="18" xoffset="1" yoffset="12" xadvance="17"/>
    <char id="87" x="40" y="0" width="28" height="26" xoffset="0" yoffset="4" xadvance="28"/>
  </chars>
  <kernings count="1"><kerning first="65" second="87" amount="-2"/></kernings>
</font>
"""

LAYOUT = b"""{
  "menu": {
    "layout": {
      "id": "menu", "classType": "com.quorvane.tindrel.ui.SpriteBase", "width": 400,
      "items": [
        {"id": "a", "classType": "com.quorvane.tindrel.ui.widget.QuadSprite", "width": 100, "height": 40, "color": "#3366cc"},
        {"id": "b", "classType": "com.quorvane.tindrel.ui.widget.QuadSprite", "width": 150, "height": 60, "hAlign": "center"},
        {"id": "icon", "asset": "textures/shared/board_FX.atf:hand_touch_up", "x": 10, "y": 100},
        {"id": "badge", "layout": "badge"}
      ]
    }
  },
  "badge": {"layout": {"id": "badge", "classType": "com.quorvane.tindrel.ui.SpriteBase",
                       "items": [{"id": "dot", "classType": "com.quorvane.tindrel.ui.widget.QuadSprite", "width": 8, "height": 8}]}},
  "child": {"base": "menu", "layout": {"id": "child", "items": [{"id": "a", "width": 50}]}}
}
"""

PEX = b"""<particleEmitterConfig>
  <texture name="particles/dot.png"/><sourcePositionVariance x="4" y="4"/>
  <speed value="90"/><speedVariance value="40"/><particleLifeSpan value="0.8"/><particleLifespanVariance value="0.2"/>
  <angle value="270"/><angleVariance value="180"/><gravity x="0" y="120"/>
  <radialAcceleration value="10"/><tangentialAcceleration value="-5"/><radialAccelVariance value="1"/><tangentialAccelVariance value="1"/>
  <startColor red="1" green="0.8" blue="0.2" alpha="1"/><startColorVariance red="0" green="0.1" blue="0.1" alpha="0"/>
  <finishColor red="0.9" green="0.3" blue="0.3" alpha="0"/><finishColorVariance red="0" green="0" blue="0" alpha="0"/>
  <maxParticles value="60"/><startParticleSize value="22"/><startParticleSizeVariance value="4"/>
  <finishParticleSize value="8"/><FinishParticleSizeVariance value="2"/><emitterType value="EMITTER"/>
  <maxRadius value="40"/><maxRadiusVariance value="4"/><minRadius value="5"/>
  <rotatePerSecond value="90"/><rotatePerSecondVariance value="10"/>
  <blendFuncSource value="1"/><blendFuncDestination value="771"/>
  <rotationStart value="0"/><rotationStartVariance value="30"/><rotationEnd value="180"/><rotationEndVariance value="0"/>
</particleEmitterConfig>
"""


SAVE_ALPHABET = "gDV2r5nYLTks_GWyoQcZbj-MUHRShut4i3EawCdABNfP.O8FXplz61x7vI0q~emKJ9"


def scrambled_save(text: str, seed: int) -> str:
    """The scrambled form of an ASCII save text under KEY, with a pad drawn from seed."""
    import hashlib
    import random
    rng = random.Random(seed)
    key_digest = hashlib.sha256(KEY).hexdigest()
    pad = [rng.choice(SAVE_ALPHABET) for _ in range(66)]

    def pair(value: int) -> str:
        return SAVE_ALPHABET[value // 66] + SAVE_ALPHABET[value % 66]

    header = "".join(pair(ord(pad[i]) + ord(key_digest[i % 64])) for i in range(66))
    body = "".join(pair(ord(c) + ord(pad[i % 66])) for i, c in enumerate(text))
    return header + hashlib.sha256(text.encode()).hexdigest() + body


def save_file(flag: int, text: str) -> bytes:
    data = text.encode()
    if flag in (2, 3):
        return bytes([flag]) + struct.pack(">I", len(data)) + data
    return bytes([flag]) + struct.pack(">H", len(data)) + data


SAVE_ENVELOPE = ('{"playerData":{"botBucks":12,"lives":3,"activeBot":0,"robots":[{"id":0,"dataKey":"bolt",'
                 '"name":"Zed"}],"ownedEquipment":[{"equipmentId":"helm","currentDurability":4,"robotId":0,'
                 '"attachedPoint":"head"}],"missions":[{"key":"m1"}],"lastPlayedMissionKey":"world_01_0_10"},'
                 '"timestamp":1700000000000,"saveFormatVersion":2}')


def main() -> None:
    root = pathlib.Path(__file__).resolve().parent / "corpus"
    records = b'{"a": {"v": 1, "s": "text"}, "records": [1, {"b": null}], "c": [true, 2.5]}'
    corpora = {
        "datafile": {
            "plain.json": records,
            "list.json": b'[{"x": 1}, "y"]',
            "utf16le.json": b"\xff\xfe" + '{"\u00e9": 1}'.encode("utf-16-le"),
            "utf8bom.json": b"\xef\xbb\xbf" + records,
            "compressed.dat": MARKER + deflate(envelope(records, bytes(range(8)))),
            "uncompressed.dat": MARKER + envelope(records, bytes(range(8, 16))),
            "empty-plain.dat": MARKER + deflate(envelope(b"", bytes(8))),
            "envelope-only.dat": envelope(b'{"a": 1}', bytes(range(16, 24))),
            "marker-only.dat": MARKER,
        },
        "value": {
            "records.json": records,
            "numbers.json": b'[0, -1, 1e16, 1e-7, 9007199254740993, 18446744073709551615, -0.0, 2.5e+308]',
            "texts.json": '{"a": "\\u00e9\\n", "b": "\u2603", "": [], "c": {}}'.encode(),
            "nested.json": b"[[[[{\"a\": [[{}]]}]]]]",
        },
        "settings": {
            "settings.json": b'{"encryptedDataFileKey": "k123", "tallyraUrl": "http://127.0.0.1/api/events/", '
                             b'"tallyraAppSecret": "s", "chartBoostAppId": "id", "chartBoostAppSecret": "x", '
                             b'"gameRatingURL": "http://r/", "billingPublicKey": "pk", "comment": "c"}',
            "empty.json": b"{}",
        },
        "png": {
            "rgba.png": png(4, 3),
            "rgb.png": png(3, 2, 2),
            "gray.png": png(5, 1, 0),
            "palette.png": png(2, 2, 3),
            "gray-alpha16.png": png(2, 2, 4, 16),
        },
        "atlas": {"atlas.xml": ATLAS},
        "bitmapfont": {"font.xml": FONT},
        "layout": {"layouts.json": LAYOUT},
        "savefile": {
            "plain.dat": save_file(0, SAVE_ENVELOPE),
            "scrambled.dat": save_file(1, scrambled_save(SAVE_ENVELOPE, 1)),
            "scrambled-long.dat": save_file(3, scrambled_save(SAVE_ENVELOPE, 2)),
            "settings.dat": save_file(0, '{"saveFormatVersion":2,"gameSettings":{"musicVolume":0.5,"sfxMute":true}}')[1:],
        },
        "particleconfig": {"gravity.pex": PEX.replace(b"EMITTER", b"0"), "radial.pex": PEX.replace(b"EMITTER", b"1")},
    }
    for target, seeds in corpora.items():
        out = root / target
        out.mkdir(parents=True, exist_ok=True)
        for name, data in seeds.items():
            (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
