"""Scripted DNS server for the network tests (standard library only).

Listens on 127.0.0.1 over UDP and TCP on one port chosen by the system and prints
"PORT <n>"; prints "QUERY <name> udp|tcp" for every question. The first label of the
question name picks the answer:

  _trunc     UDP: truncated (TC) and empty; TCP: three SRV records
  _trunctcp  truncated over UDP and over TCP
  _wrongid   a datagram with another id first, then the answer
  _silent    no answer at all
  _loop      an SRV target that is a compression pointer to itself
  _servfail  RCODE 2          _refused   RCODE 5          _rcode9  RCODE 9
  _dot       one record with the root name "." as its target
  otherwise  one record: 0 5 993 mail.example.test
"""

import signal
import socket
import struct
import sys
import threading


def parse_question(msg):
    pos = 12
    labels = []
    while msg[pos] != 0:
        n = msg[pos]
        labels.append(msg[pos + 1:pos + 1 + n].decode())
        pos += 1 + n
    end = pos + 5
    return msg[:2], ".".join(labels), msg[12:end]


def encode_name(name):
    out = b""
    for label in name.split("."):
        if label:
            out += bytes([len(label)]) + label.encode()
    return out + b"\x00"


def srv(priority, weight, port, target):
    data = struct.pack(">HHH", priority, weight, port) + encode_name(target)
    return b"\xc0\x0c" + struct.pack(">HHIH", 33, 1, 60, len(data)) + data


def message(qid, question, flags=0x8180, records=()):
    head = qid + struct.pack(">HHHHH", flags, 1, len(records), 0, 0)
    return head + question + b"".join(records)


def answer(qid, name, question, transport):
    first = name.split(".")[0]
    if first == "_trunc":
        if transport == "udp":
            return [message(qid, question, 0x8380)]
        return [message(qid, question, records=[
            srv(20, 0, 993, "c.example.test"), srv(10, 5, 993, "b.example.test"),
            srv(10, 60, 993, "a.example.test")])]
    if first == "_trunctcp":
        return [message(qid, question, 0x8380)]
    if first == "_wrongid":
        other = bytes([qid[0] ^ 0xFF, qid[1]])
        return [message(other, question), message(qid, question, records=[srv(1, 1, 143, "w.example.test")])]
    if first == "_silent":
        return []
    if first == "_loop":
        offset = 12 + len(question) + 2 + 10 + 6
        data = struct.pack(">HHH", 0, 0, 993) + struct.pack(">H", 0xC000 | offset)
        rec = b"\xc0\x0c" + struct.pack(">HHIH", 33, 1, 60, len(data)) + data
        return [message(qid, question, records=[rec])]
    if first == "_servfail":
        return [message(qid, question, 0x8182)]
    if first == "_refused":
        return [message(qid, question, 0x8185)]
    if first == "_rcode9":
        return [message(qid, question, 0x8189)]
    if first == "_dot":
        return [message(qid, question, records=[srv(0, 0, 993, "")])]
    return [message(qid, question, records=[srv(0, 5, 993, "mail.example.test")])]


def serve_udp(sock):
    while True:
        msg, peer = sock.recvfrom(4096)
        qid, name, question = parse_question(msg)
        print("QUERY", name, "udp", flush=True)
        for reply in answer(qid, name, question, "udp"):
            sock.sendto(reply, peer)


def serve_tcp(sock):
    while True:
        conn, _ = sock.accept()
        with conn:
            size = struct.unpack(">H", conn.recv(2, socket.MSG_WAITALL))[0]
            msg = conn.recv(size, socket.MSG_WAITALL)
            qid, name, question = parse_question(msg)
            print("QUERY", name, "tcp", flush=True)
            for reply in answer(qid, name, question, "tcp"):
                conn.sendall(struct.pack(">H", len(reply)) + reply)


def main():
    for _ in range(50):
        udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        udp.bind(("127.0.0.1", 0))
        port = udp.getsockname()[1]
        tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            tcp.bind(("127.0.0.1", port))
            break
        except OSError:
            udp.close()
            tcp.close()
    tcp.listen(8)
    threading.Thread(target=serve_udp, args=(udp,), daemon=True).start()
    threading.Thread(target=serve_tcp, args=(tcp,), daemon=True).start()
    print("PORT", port, flush=True)
    signal.sigwait([signal.SIGTERM])


signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGTERM])
main()
