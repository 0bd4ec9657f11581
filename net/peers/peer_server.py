"""What the aiohttp peers share: serving one application on 127.0.0.1 over HTTP and,
with --cert FILE --key FILE on the command line, over HTTPS, each on a port chosen by
the system and printed as "PORT <n>" and "TLSPORT <n>", until SIGTERM."""

import asyncio
import signal
import ssl
import sys

from aiohttp import web


async def serve(app):
    runner = web.AppRunner(app)
    await runner.setup()
    site = web.TCPSite(runner, "127.0.0.1", 0)
    await site.start()
    print("PORT", site._server.sockets[0].getsockname()[1], flush=True)
    args = sys.argv[1:]
    if "--cert" in args:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args[args.index("--cert") + 1], args[args.index("--key") + 1])
        tls_site = web.TCPSite(runner, "127.0.0.1", 0, ssl_context=context)
        await tls_site.start()
        print("TLSPORT", tls_site._server.sockets[0].getsockname()[1], flush=True)
    stop = asyncio.Event()
    asyncio.get_running_loop().add_signal_handler(signal.SIGTERM, stop.set)
    await stop.wait()
    await runner.cleanup()


def run(app):
    asyncio.run(serve(app))
