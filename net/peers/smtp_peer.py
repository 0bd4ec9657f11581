"""SMTP submission peer for the SMTP client tests (aiosmtpd, run with /usr/bin/python3).

Serves on 127.0.0.1 with a port chosen by the system and prints "PORT <n>"; stops on
SIGTERM. With --cert FILE --key FILE it offers STARTTLS and requires it, and requires
AUTH (PLAIN or LOGIN) for the users given as --user NAME:PASSWORD. --size N announces
that SIZE limit. Each accepted message is written to --out DIR as <n>.eml (the data
exactly as received, dot-stuffing removed) and <n>.json (sender, recipients and their
parameters); --discard keeps nothing.

Recipients at reject.test are refused with 550, at later.test with 451; a message to
anyone at refuse.test is refused with 554 after its data.
"""

import argparse
import asyncio
import json
import os
import signal
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, out, discard):
        self.out = out
        self.discard = discard
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        domain = address.rsplit("@", 1)[-1].lower()
        if domain == "reject.test":
            return "550 5.1.1 no such user"
        if domain == "later.test":
            return "451 4.3.0 try again later"
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.append(rcpt_options)
        return "250 2.1.5 OK"

    async def handle_DATA(self, server, session, envelope):
        if any(r.lower().endswith("@refuse.test") for r in envelope.rcpt_tos):
            return "554 5.6.0 message refused"
        if not self.discard:
            self.count += 1
            base = os.path.join(self.out, str(self.count))
            with open(base + ".tmp", "wb") as f:
                f.write(envelope.original_content)
            with open(base + ".json", "w") as f:
                json.dump({"from": envelope.mail_from, "mail_options": envelope.mail_options,
                           "rcpt": envelope.rcpt_tos, "rcpt_options": envelope.rcpt_options}, f)
            os.rename(base + ".tmp", base + ".eml")
        return "250 2.0.0 queued"


def authenticator(users):
    def check(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and users.get(
            auth_data.login.decode()) == auth_data.password.decode()
        return AuthResult(success=ok, handled=False)
    return check


async def serve(args):
    handler = Handler(args.out, args.discard)
    params = {"hostname": "127.0.0.1", "enable_SMTPUTF8": True, "data_size_limit": args.size}
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
        users = dict(u.split(":", 1) for u in args.user)
        params.update(tls_context=context, require_starttls=True, auth_required=True,
                      auth_require_tls=True, authenticator=authenticator(users))
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(handler, **params), "127.0.0.1", 0)
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    stop = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, stop.set)
    await stop.wait()
    server.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=".")
    parser.add_argument("--discard", action="store_true")
    parser.add_argument("--size", type=int, default=33554432)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", action="append", default=[])
    asyncio.run(serve(parser.parse_args()))


main()
