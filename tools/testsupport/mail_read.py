"""Reads a mail file with Python's email package (policy default) and prints
its fields, one a line: the name, a tab and the value as JSON; attachments as
"attachment", the file name as JSON and the bytes in hex."""
import json
import sys
from email import policy
from email.parser import BytesParser

with open(sys.argv[1], "rb") as f:
    msg = BytesParser(policy=policy.default).parse(f)
for name in ("from", "to", "cc", "bcc", "subject"):
    value = msg[name]
    if value is None:
        continue
    if name == "subject":
        print(name + "\t" + json.dumps(str(value), ensure_ascii=False))
        continue
    for address in value.addresses:
        print(name + "\t" + json.dumps(address.display_name + " <" + address.addr_spec + ">", ensure_ascii=False))
body = msg.get_body(preferencelist=("plain",))
print("body\t" + json.dumps(body.get_content() if body is not None else None, ensure_ascii=False))
for part in msg.iter_attachments():
    print("attachment\t" + json.dumps(part.get_filename(), ensure_ascii=False) + "\t" + part.get_content().hex())
