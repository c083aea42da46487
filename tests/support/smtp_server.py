"""A local SMTP server for the mail tests, on 127.0.0.1 only.

Prints "PORT <n>" once it listens, then serves until its standard input
closes. Every accepted message is written to the spool folder as <n>.json:
the envelope, the login used, the EHLO name, and the message as a real MIME
parser reads it back (headers decoded, body decoded), beside the raw text.

    --password P     the one password AUTH LOGIN accepts (default "secret")
    --refuse-auth    refuse every login
    --refuse-rcpt    refuse every recipient
"""

import argparse
import email
import email.policy
import json
import logging
import os
import socket
import sys
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class BoundController(Controller):
    """Listens on a socket bound beforehand to a free port, so that no other
    process can take the port between choosing it and listening on it."""

    def __init__(self, handler, sock, **kwargs):
        super().__init__(handler, hostname="127.0.0.1", port=sock.getsockname()[1], **kwargs)
        self._sock = sock

    def _create_server(self):
        return self.loop.create_server(self._factory_invoker, sock=self._sock)


class Handler:
    def __init__(self, spool, refuse_rcpt):
        self.spool = spool
        self.refuse_rcpt = refuse_rcpt
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse_rcpt:
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        envelope.rcpt_tos.append(address)
        return "250 2.1.5 Ok"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        raw = envelope.original_content or envelope.content
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        to = msg["To"]
        sender = msg["From"]
        date = msg["Date"]
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": session.auth_data.login.decode("utf-8") if session.auth_data else None,
            "ehlo": session.host_name,
            "from": str(sender) if sender is not None else None,
            "from_address": sender.addresses[0].addr_spec if sender is not None else None,
            "from_name": sender.addresses[0].display_name if sender is not None else None,
            "to": str(to) if to is not None else None,
            "to_address": to.addresses[0].addr_spec if to is not None else None,
            "to_name": to.addresses[0].display_name if to is not None else None,
            "subject": msg["Subject"],
            "date": date.datetime.isoformat() if date is not None and date.datetime else None,
            "message_id": msg["Message-ID"],
            "mime_version": msg["MIME-Version"],
            "content_type": msg.get_content_type(),
            "charset": msg.get_content_charset(),
            "body": msg.get_content().replace("\r\n", "\n") if not msg.is_multipart() else None,
            "defects": [type(d).__name__ for d in msg.defects]
            + [type(d).__name__ for h in msg.values() for d in getattr(h, "defects", ())],
            "raw": raw.decode("utf-8", "replace"),
        }
        path = os.path.join(self.spool, "%d.json" % self.count)
        with open(path + ".part", "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        os.replace(path + ".part", path)
        return "250 2.0.0 Ok: queued as %d" % self.count


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--spool", required=True)
    parser.add_argument("--password", default="secret")
    parser.add_argument("--refuse-auth", action="store_true")
    parser.add_argument("--refuse-rcpt", action="store_true")
    args = parser.parse_args()
    # Logins in the clear are what this server is for.
    warnings.filterwarnings("ignore")
    logging.disable(logging.WARNING)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (
            not args.refuse_auth
            and mechanism == "LOGIN"
            and isinstance(auth_data, LoginPassword)
            and auth_data.password == args.password.encode("utf-8")
        )
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind(("127.0.0.1", 0))
    controller = BoundController(
        Handler(args.spool, args.refuse_rcpt),
        sock,
        authenticator=authenticator,
        auth_require_tls=False,
        auth_required=True,
        server_hostname="mail.test",
    )
    controller.start()
    print("PORT %d" % sock.getsockname()[1], flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
