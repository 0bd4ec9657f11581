"""Cases for the differential test of the JSON reader against Python's json module.

Prints one line per case: the input bytes in hex, a space, and what a reader that
follows our rules must make of them: "reject", or the canonical form of the value
(see canonical() below; base/json_python_diff_test.cpp builds the same form).

Python decides acceptance and the decoded value. Where our rules knowingly differ from
Python's json module the expectation is adjusted here, and only here:
  - a string holding an unpaired surrogate escape (\\ud800) is rejected;
  - arrays and objects nest at most 127 deep;
  - integers are unsigned (0 to 2^64-1) or signed (-2^63 to -1); -0 and every other
    integer read as 64-bit floats;
  - a float beyond the 64-bit range reads as the largest finite value of its sign.
Run with QM_JSON_DIFF_SEED set to try other random cases.
"""

import json
import os
import random
import struct
import sys

DBL_MAX = sys.float_info.max


def as_float(text):
    v = float(text)
    if v == float("inf"):
        return ("d", DBL_MAX)
    if v == float("-inf"):
        return ("d", -DBL_MAX)
    return ("d", v)


def as_int(text):
    v = int(text)
    if text.startswith("-") and v == 0:
        return ("d", -0.0)
    if 0 <= v < 2**64:
        return ("u", v)
    if -(2**63) <= v < 0:
        return ("i", v)
    return as_float(text)


def refuse_constant(name):
    raise ValueError(name)


class Reject(Exception):
    pass


def canonical(v, depth=0):
    if v is None:
        return "n"
    if v is True:
        return "t"
    if v is False:
        return "f"
    if isinstance(v, tuple):
        kind, n = v
        if kind == "d":
            return "d%016x" % struct.unpack("<Q", struct.pack("<d", n))[0]
        return kind + str(n)
    if isinstance(v, str):
        try:
            return "s" + v.encode("utf-8").hex() + ";"
        except UnicodeEncodeError:  # an unpaired surrogate
            raise Reject()
    if depth >= 127:
        raise Reject()
    if isinstance(v, list):
        return "[" + ",".join(canonical(x, depth + 1) for x in v) + "]"
    if isinstance(v, dict):
        items = []
        for key in v:
            items.append((canonical(key, depth + 1), canonical(v[key], depth + 1)))
        items.sort(key=lambda kv: bytes.fromhex(kv[0][1:-1]))
        return "{" + ",".join(k + ":" + x for k, x in items) + "}"
    raise AssertionError(type(v))


def expectation(data):
    try:
        text = data.decode("utf-8")
        value = json.loads(text, parse_int=as_int, parse_float=as_float,
                           parse_constant=refuse_constant)
        return canonical(value)
    except (ValueError, RecursionError, Reject):
        return "reject"


# --- generated texts -------------------------------------------------------------

WS = [" ", "\t", "\n", "\r", "  ", "\r\n"]
CHARS = ["a", "Z", "0", " ", "\"", "\\", "/", "\b", "\f", "\n", "\r", "\t", "\x00", "\x1f",
         "\x7f", "\u00e9", "\u20ac", "\U0001F600", "\ufffd", "\u2028", "\uffff", "\U0010FFFF",
         "{", "}", "[", "]", ",", ":"]


def ws(r):
    return r.choice(WS) if r.random() < 0.3 else ""


def gen_string(r):
    out = ['"']
    for _ in range(r.randint(0, 8)):
        c = r.choice(CHARS)
        mode = r.random()
        if c in "\"\\" or ord(c) < 0x20 or mode < 0.2:
            if c in "\"\\/" and mode < 0.5:
                out.append("\\" + c)
            elif c in "\b\f\n\r\t" and mode < 0.5:
                out.append({"\b": "\\b", "\f": "\\f", "\n": "\\n", "\r": "\\r", "\t": "\\t"}[c])
            else:
                units = c.encode("utf-16-be")
                for i in range(0, len(units), 2):
                    code = "%04x" % int.from_bytes(units[i:i + 2], "big")
                    out.append("\\u" + (code.upper() if r.random() < 0.3 else code))
        else:
            out.append(c)
    out.append('"')
    return "".join(out)


def gen_number(r):
    kind = r.randrange(9)
    if kind == 0:
        return str(r.randint(0, 2**64 - 1))
    if kind == 1:
        return str(r.randint(-(2**63), 0))
    if kind == 2:
        return r.choice(["0", "-0", "18446744073709551615", "18446744073709551616",
                         "-9223372036854775808", "-9223372036854775809",
                         "99999999999999999999999999", "-0.0", "0e0", "1E+2", "1e-2"])
    if kind == 3:
        return repr(r.uniform(-1e6, 1e6))
    if kind == 4:
        return "%se%s%d" % (r.choice(["1", "-1", "2.5", "0.0001", "9.99"]),
                            r.choice(["", "+", "-"]), r.choice([0, 7, 300, 308, 309, 324, 400, 99999]))
    if kind == 5:
        bits = r.getrandbits(64)
        v = struct.unpack("<d", struct.pack("<Q", bits))[0]
        return repr(v) if v == v and abs(v) != float("inf") else "1.5"
    if kind == 6:
        return "%d.%s" % (r.randint(0, 99), "".join(r.choice("0123456789") for _ in range(r.randint(1, 25))))
    if kind == 7:
        return "0.%se%d" % ("0" * r.randint(0, 30) + "1", r.randint(-10, 40))
    return str(r.randint(-1000, 1000))


def gen_value(r, depth):
    kind = r.randrange(10) if depth < 5 else r.randrange(6)
    if kind == 0:
        return r.choice(["null", "true", "false"])
    if kind in (1, 2):
        return gen_number(r)
    if kind in (3, 4, 5):
        return gen_string(r)
    if kind in (6, 7):
        items = [ws(r) + gen_value(r, depth + 1) + ws(r) for _ in range(r.randint(0, 4))]
        return "[" + ",".join(items) + ws(r) + "]"
    keys = [gen_string(r) for _ in range(r.randint(0, 4))]
    if keys and r.random() < 0.3:
        keys.append(r.choice(keys))  # a repeated key: the last counts
    members = [ws(r) + k + ws(r) + ":" + ws(r) + gen_value(r, depth + 1) + ws(r) for k in keys]
    return "{" + ",".join(members) + ws(r) + "}"


INTERESTING = list(b'{}[],:"\\ntfu0123-+.eE /') + [0x00, 0x09, 0x0a, 0x1f, 0x7f, 0x80, 0xbf,
                                                   0xc0, 0xc3, 0xe2, 0xed, 0xf0, 0xf4, 0xf5, 0xff]


def mutate(r, data):
    data = bytearray(data)
    for _ in range(r.randint(1, 3)):
        op = r.randrange(5)
        pos = r.randint(0, len(data))
        if op == 0 and data:
            del data[min(pos, len(data) - 1)]
        elif op == 1:
            data.insert(pos, r.choice(INTERESTING))
        elif op == 2 and data:
            data[min(pos, len(data) - 1)] = r.choice(INTERESTING)
        elif op == 3:
            data = data[:pos]
        else:
            data[pos:pos] = data[r.randint(0, len(data)):][:r.randint(1, 6)]
    return bytes(data)


FIXED = [
    b"", b" ", b"null", b"nul", b"NaN", b"Infinity", b"-Infinity", b"[NaN]", b"01", b"-01",
    b"1.", b".1", b"1e", b"1e+", b"-", b"--1", b"+1", b"0x1", b"1_0", b"[1,]", b"[,1]",
    b'{"a":1,}', b'{"a" 1}', b"{1:2}", b'{"a":1 "b":2}', b'"\\ud800"', b'"\\udc00"',
    b'"\\ud800\\udc00"', b'"\\ud800\\u0041"', b'"\\ud800x"', b'"\\u00e9"', b'"\\U00e9"',
    b'"\\x41"', b'"\\u12"', b'"\xff"', b'"\xc3"', b'"\xc0\xaf"', b'"\xed\xa0\x80"',
    b'"\xf4\x90\x80\x80"', b'"\xef\xbb\xbf"', b"\xef\xbb\xbf{}", b'"a\tb"', b'"\x7f"',
    b"\x0c1", b"1\x0c", b"[1]\x00", b"1 2", b"[] []", b"1e400", b"-1e400", b"1e-400",
    b"123456789012345678901234567890", b"-123456789012345678901234567890", b"-0", b"-0.0",
    b"0.1e1", b"1E2", b"true false", b"tru", b"truee", b'{"a":1,"a":2}', b'{"":0}',
] + [b"[" * n + b"]" * n for n in (126, 127, 128, 129)] + [
    b'{"a":' * n + b"0" + b"}" * n for n in (126, 127, 128)
] + [b"[" * 127 + b"{}" + b"]" * 127]


def main():
    r = random.Random(int(os.environ.get("QM_JSON_DIFF_SEED", "20260117")))
    cases = list(FIXED)
    for _ in range(2500):
        text = ws(r) + gen_value(r, 0) + ws(r)
        data = text.encode("utf-8", "surrogatepass")
        cases.append(data)
        if r.random() < 0.5:
            cases.append(mutate(r, data))
    out = sys.stdout
    for data in cases:
        out.write(data.hex() + " " + expectation(data) + "\n")


main()
