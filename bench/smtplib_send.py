"""Sends COUNT messages of SIZE bytes over one SMTP connection to 127.0.0.1:PORT with
Python's smtplib, the reference the SMTP submission benchmark compares with. Prints the
seconds the sending took (connect to QUIT) as "SECONDS <s>"."""

import smtplib
import sys
import time


def message(size):
    head = "From: bench@x.test\r\nTo: sink@x.test\r\nSubject: benchmark\r\n\r\n"
    line = "The quick brown fox jumps over the lazy dog; 0123456789 abcdefghij.\r\n"
    body = line * ((size - len(head)) // len(line) + 1)
    return (head + body)[:size - 2] + "\r\n"


def main():
    port, count, size = (int(a) for a in sys.argv[1:4])
    data = message(size).encode()
    start = time.perf_counter()
    client = smtplib.SMTP("127.0.0.1", port)
    client.ehlo()
    for _ in range(count):
        client.sendmail("bench@x.test", ["sink@x.test"], data)
    client.quit()
    print("SECONDS", time.perf_counter() - start, flush=True)


main()
