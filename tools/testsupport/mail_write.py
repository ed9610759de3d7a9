"""Writes mail files with Python's email package (policy default) into a
Maildir folder: each argument "sub/name|from|to|subject|body[|attachment
name|attachment hex]" makes the file sub/name."""
import os
import sys
from email import policy
from email.message import EmailMessage

folder = sys.argv[1]
for entry in sys.argv[2:]:
    fields = entry.split("|")
    path, sender, to, subject, body = fields[:5]
    msg = EmailMessage(policy=policy.default)
    msg["From"] = sender
    msg["To"] = to
    msg["Subject"] = subject
    msg["Date"] = "Tue, 01 Dec 2026 09:30:00 +0900"
    msg.set_content(body)
    if len(fields) >= 7:
        msg.add_attachment(bytes.fromhex(fields[6]), maintype="application", subtype="octet-stream",
                           filename=fields[5])
    with open(os.path.join(folder, path), "wb") as f:
        f.write(msg.as_bytes())
