"""Reference behaviour of Python's email package (policy default) for the MIME tests.

    mime_oracle.py make DIR       writes the differential corpus into DIR
    mime_oracle.py describe DIR   prints a description of every DIR/*.eml

Each description starts with "== NAME" and holds tab-separated lines:
    part  INDEX  MEDIA-TYPE  FILENAME|-        (pre-order over the part tree)
    text  INDEX  TEXT                          (text/* leaves, CR LF turned into LF)
    subject TEXT
    addr  HEADER  NAME|-  ADDRESS              (group members flattened)
    date  UNIX  OFFSET-MINUTES
    defects COUNT                              (message, part and header defects)
    defect NAME                                (one line per defect)
Texts are escaped: backslash, tab, CR, LF and other ASCII controls as \\, \\t, \\r, \\n, \\xHH.
"""
import base64
import email
import email.policy
import os
import sys
from email.message import EmailMessage


def esc(s):
    out = []
    for ch in s:
        o = ord(ch)
        if ch == '\\':
            out.append('\\\\')
        elif ch == '\t':
            out.append('\\t')
        elif ch == '\r':
            out.append('\\r')
        elif ch == '\n':
            out.append('\\n')
        elif o < 0x20 or o == 0x7f:
            out.append('\\x%02X' % o)
        else:
            out.append(ch)
    return ''.join(out)


SAMPLE = ("Hello, World 123! "
          "éèüöäßçñ ĄąŁłŠšŽžČčŐő ĞğİıŞş ÆæÅåØø ÐðÞþ ÀÂ Œœ€ "
          "АБВабвЖжЯяЁёЇїЄє ΑΒΓαβγΩω אבגשת ابتثج กขคง "
          "日本語ひらがなカタカナ 中文简体繁體 한국어 ĀāĒēĪīŪū ŴŵŶŷ ȘșȚț")

CHARSETS = [
    'utf-8', 'utf-16', 'utf-16le', 'utf-16be', 'utf-7', 'us-ascii',
    'iso-8859-1', 'iso-8859-2', 'iso-8859-3', 'iso-8859-4', 'iso-8859-5', 'iso-8859-6',
    'iso-8859-7', 'iso-8859-8', 'iso-8859-9', 'iso-8859-10', 'iso-8859-13', 'iso-8859-14',
    'iso-8859-15', 'iso-8859-16', 'koi8-r', 'koi8-u',
    'windows-1250', 'windows-1251', 'windows-1252', 'windows-1253', 'windows-1254',
    'windows-1255', 'windows-1256', 'windows-1257', 'windows-1258',
    'ibm866', 'macintosh', 'gbk', 'gb2312', 'gb18030', 'big5', 'big5-hkscs', 'euc-jp', 'iso-2022-jp',
    'shift_jis', 'euc-kr', 'tis-620',
]


def sample_for(charset):
    """The characters of SAMPLE that the charset can hold, encoded."""
    if charset.startswith('utf-16'):
        kept = SAMPLE
    elif charset == 'big5':
        # Python's big5 is plain Big5; the standard's big5 is Big5-HKSCS. Keep what both share.
        kept = ''.join(ch for ch in SAMPLE
                       if _encodable(ch, 'big5') and ch.encode('big5') == ch.encode('big5hkscs'))
    else:
        kept = ''.join(ch for ch in SAMPLE if _encodable(ch, charset))
    data = kept.encode(charset)
    if charset == 'utf-16':
        data = b'\xfe\xff' + kept.encode('utf-16-be')  # a big-endian mark decides
    return data


def _encodable(ch, charset):
    try:
        ch.encode(charset)
        return True
    except (UnicodeEncodeError, LookupError):
        return False


def write(directory, name, data):
    if isinstance(data, EmailMessage):
        data = data.as_bytes(policy=email.policy.default.clone(linesep='\r\n'))
    elif isinstance(data, str):
        data = data.encode('utf-8')
    with open(os.path.join(directory, name + '.eml'), 'wb') as f:
        f.write(data)


def make(directory):
    os.makedirs(directory, exist_ok=True)

    m = EmailMessage()
    m['From'] = 'Zoë Ångström <zoe@example.org>'
    m['To'] = 'Bob <bob@example.com>, "Doe, Jane" <jane@example.net>'
    m['Subject'] = 'Grüße aus Köln — plain text'
    m['Date'] = 'Fri, 05 Jan 2024 10:00:00 +0100'
    m.set_content('Hello Bob,\nthis is plain text with ümlauts.\n')
    write(directory, 'generated-plain', m)

    m = EmailMessage()
    m['From'] = 'a@example.org'
    m['To'] = 'Friends: b@example.org, "C" <c@example.org>;'
    m['Subject'] = 'alternative'
    m['Date'] = 'Mon, 4 Mar 2024 23:59:59 -0800'
    m.set_content('plain version\n')
    m.add_alternative('<p>html <b>version</b> ✓</p>\n', subtype='html')
    write(directory, 'generated-alternative', m)

    m = EmailMessage()
    m['Subject'] = 'attachments'
    m['Date'] = '2 Feb 2024 12:00:00 GMT'
    m.set_content('see attached\n')
    m.add_attachment(bytes(range(256)) * 4, maintype='application', subtype='pdf',
                     filename='report.pdf')
    m.add_attachment(b'\x89PNG\r\n\x1a\n' + bytes(100), maintype='image', subtype='png',
                     filename='Ünïcødé file name with a long tail that needs continuation.png')
    m.add_attachment('a,b\n1,2\n', subtype='csv', filename='data.csv')
    write(directory, 'generated-attachments', m)

    m = EmailMessage()
    m['Subject'] = 'nested'
    m['From'] = '=?utf-8?q?J=C3=B6rg?= <j@example.org>'
    m.set_content('text body\n')
    m.add_alternative('<p>html <img src="cid:logo@example"></p>\n', subtype='html')
    m.get_payload()[1].add_related(b'GIF89a' + bytes(50), 'image', 'gif', cid='<logo@example>')
    inner = EmailMessage()
    inner['Subject'] = 'the forwarded one'
    inner['From'] = 'inner@example.org'
    inner.set_content('forwarded body\n')
    m.add_attachment(inner)
    m.add_attachment(b'binary', maintype='application', subtype='octet-stream',
                     filename='blob.bin')
    write(directory, 'generated-nested', m)

    for cte in ('7bit', '8bit', 'quoted-printable', 'base64'):
        m = EmailMessage()
        m['Subject'] = 'cte ' + cte
        text = 'line one\nline with trailing space \n' + ('long line ' * 12) + '\n'
        if cte != '7bit':
            text += 'naïve café\n'
        m.set_content(text, cte=cte)
        write(directory, 'generated-cte-' + cte, m)

    for charset in CHARSETS:
        body = base64.encodebytes(sample_for(charset)).replace(b'\n', b'\r\n')
        raw = (b'Subject: charset ' + charset.encode() + b'\r\n'
               b'MIME-Version: 1.0\r\n'
               b'Content-Type: text/plain; charset="' + charset.encode() + b'"\r\n'
               b'Content-Transfer-Encoding: base64\r\n\r\n' + body)
        write(directory, 'charset-' + charset, raw)

    here = os.path.dirname(os.path.abspath(__file__))
    hand = os.path.join(here, 'corpus')
    for name in sorted(os.listdir(hand)):
        if name.endswith('.eml'):
            with open(os.path.join(hand, name), 'rb') as f:
                write(directory, 'hand-' + name[:-4], f.read())


def defects(msg):
    found = []
    for part in msg.walk():
        found += ['%s: %s' % (type(d).__name__, d) for d in part.defects]
        for name, value in part.items():
            found += ['%s in %s: %s' % (type(d).__name__, name, d)
                      for d in getattr(value, 'defects', ())]
    return found


def describe_message(name, msg, out):
    out.append('== ' + name)
    for i, part in enumerate(msg.walk()):
        filename = part.get_filename()
        out.append('part\t%d\t%s\t%s' % (i, part.get_content_type(),
                                          '-' if filename is None else esc(filename)))
        if part.get_content_maintype() == 'text' and not part.is_multipart():
            try:
                text = part.get_content()
            except Exception as e:  # an unknown charset and the like
                text = '<error %s>' % type(e).__name__
            out.append('text\t%d\t%s' % (i, esc(text.replace('\r\n', '\n'))))
    subject = msg['Subject']
    if subject is not None:
        out.append('subject\t' + esc(str(subject).strip()))
    for header in ('From', 'To', 'Cc'):
        value = msg[header]
        if value is None:
            continue
        for a in getattr(value, 'addresses', ()):
            out.append('addr\t%s\t%s\t%s' % (header, esc(a.display_name) or '-', esc(a.addr_spec)))
    date = msg['Date']
    if date is not None and getattr(date, 'datetime', None) is not None:
        dt = date.datetime
        if dt.tzinfo is not None:
            offset = int(dt.utcoffset().total_seconds() // 60)
            out.append('date\t%d\t%d' % (int(dt.timestamp()), offset))
    found = defects(msg)
    out.append('defects\t%d' % len(found))
    out.extend('defect\t' + d for d in found)


def describe(directory):
    out = []
    for name in sorted(os.listdir(directory)):
        if not name.endswith('.eml'):
            continue
        with open(os.path.join(directory, name), 'rb') as f:
            msg = email.message_from_binary_file(f, policy=email.policy.default)
        describe_message(name[:-4], msg, out)
    sys.stdout.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    if sys.argv[1] == 'make':
        make(sys.argv[2])
    elif sys.argv[1] == 'describe':
        describe(sys.argv[2])
