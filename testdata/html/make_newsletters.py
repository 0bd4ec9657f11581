#!/usr/bin/python3
"""Writes the sample newsletters that the HTML benchmark reads: table layouts with inline
styles, a style element, tracking links, images, entities and hidden preheaders, as mail
programs and mailing services send them. Deterministic: the same files every run."""
import random

WORDS = ("the of and to in is you that it he was for on are as with his they at be this have "
         "from or one had by word but not what all were we when your can said there use an each "
         "which she do how their if will up other about out many then them these so some her "
         "would make like him into time has look two more write go see number no way could "
         "people my than first water been call who oil its now find long down day did get come "
         "made may part offer sale week news update garden kitchen travel price member free "
         "café naïve résumé straße über déjà").split()


def words(rng, n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def sentence(rng):
    s = words(rng, rng.randint(6, 18))
    return s[0].upper() + s[1:] + rng.choice([".", ".", "!", "?"])


def link(rng, text):
    token = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz0123456789") for _ in range(40))
    return ('<a href="https://click.mail.example.com/ls/click?upn=%s&amp;utm_source=news&amp;'
            'utm_medium=email" style="color:#1a73e8;text-decoration:underline" target="_blank">%s</a>'
            % (token, text))


def paragraph(rng):
    parts = []
    for _ in range(rng.randint(2, 5)):
        s = sentence(rng)
        r = rng.random()
        if r < 0.2:
            s = "<strong>%s</strong>" % s
        elif r < 0.3:
            s = '<span style="font-style:italic;color:#555555">%s</span>' % s
        elif r < 0.45:
            s = s + " " + link(rng, words(rng, 3))
        parts.append(s)
    return ('<p class="body-text" style="margin:0 0 16px 0;font-family:Helvetica,Arial,sans-serif;'
            'font-size:15px;line-height:24px;color:#333333">%s&nbsp;&mdash; %s</p>\n'
            % (" ".join(parts), words(rng, 2)))


def image(rng, width):
    token = "".join(rng.choice("0123456789abcdef") for _ in range(24))
    return ('<img src="https://images.example.com/%s.jpg" width="%d" alt="%s" border="0" '
            'style="display:block;width:100%%;max-width:%dpx;height:auto;outline:none">'
            % (token, width, words(rng, 3), width))


def article(rng):
    title = sentence(rng)[:-1]
    body = "".join(paragraph(rng) for _ in range(rng.randint(1, 3)))
    button = ('<table role="presentation" cellpadding="0" cellspacing="0" border="0"><tr>'
              '<td class="button" bgcolor="#1a73e8" style="border-radius:4px;padding:12px 24px">'
              '<a href="https://www.example.com/read?id=%d" style="color:#ffffff;font-weight:bold;'
              'text-decoration:none;font-family:Arial,sans-serif">Read more &rarr;</a></td></tr></table>'
              % rng.randint(1, 10**6))
    return ('<tr><td class="article" style="padding:24px 32px;background-color:#ffffff">\n'
            '<h2 style="margin:0 0 12px 0;font-family:Georgia,serif;font-size:22px;color:#111111">%s</h2>\n'
            '%s\n%s%s</td></tr>\n' % (title, image(rng, 536), body, button))


def two_columns(rng):
    cells = []
    for _ in range(2):
        cells.append('<td class="column" width="268" valign="top" style="padding:0 8px;'
                     'font-family:Arial,sans-serif;font-size:14px;color:#444444">%s'
                     '<p style="margin:8px 0">%s</p><ul style="padding-left:18px;margin:0">%s</ul></td>'
                     % (image(rng, 252), sentence(rng),
                        "".join("<li style=\"margin-bottom:4px\">%s</li>" % words(rng, 5)
                                for _ in range(rng.randint(2, 4)))))
    return ('<tr><td style="padding:16px 24px;background:#f7f7f7"><table width="100%%" '
            'cellpadding="0" cellspacing="0" border="0"><tr>%s</tr></table></td></tr>\n' % "".join(cells))


STYLE = """<style type="text/css">
/* Client-specific resets */
body, table, td, a { -webkit-text-size-adjust: 100%; -ms-text-size-adjust: 100%; }
table, td { mso-table-lspace: 0pt; mso-table-rspace: 0pt; }
img { -ms-interpolation-mode: bicubic; border: 0; outline: none; text-decoration: none; }
.ReadMsgBody { width: 100%; } .ExternalClass { width: 100%; }
.ExternalClass, .ExternalClass p, .ExternalClass td { line-height: 100%; }
body { margin: 0 !important; padding: 0 !important; width: 100% !important; }
.body-text { color: #333333; }
.button a { color: #ffffff !important; }
.footer p { font-size: 12px; color: #888888; }
h2.title { font-weight: bold; }
@media screen and (max-width: 600px) {
  .column { display: block !important; width: 100% !important; }
  .article { padding: 16px !important; }
}
#preheader { display: none; }
</style>
"""


def newsletter(seed, articles):
    rng = random.Random(seed)
    out = ['<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" '
           '"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">\n'
           '<html xmlns="http://www.w3.org/1999/xhtml"><head>\n'
           '<meta http-equiv="Content-Type" content="text/html; charset=UTF-8">\n'
           '<meta name="viewport" content="width=device-width, initial-scale=1.0">\n'
           '<title>Weekly news</title>\n', STYLE,
           '<!--[if mso]><style>table{border-collapse:collapse;}</style><![endif]-->\n'
           '</head>\n<body style="margin:0;padding:0;background-color:#eeeeee" bgcolor="#eeeeee">\n'
           '<div id="preheader" style="display:none;max-height:0;overflow:hidden;mso-hide:all">%s'
           '&#847;&zwnj;&nbsp;&#847;&zwnj;&nbsp;</div>\n' % sentence(rng),
           '<center><table role="presentation" width="600" cellpadding="0" cellspacing="0" '
           'border="0" align="center" style="max-width:600px;background:#ffffff">\n'
           '<tr><td style="padding:20px;text-align:center;font-family:Arial,sans-serif;font-size:12px">'
           '<a href="https://www.example.com/view" style="color:#888888">View in browser</a></td></tr>\n'
           '<tr><td align="center" style="padding:24px;background-color:#1a1a2e">%s</td></tr>\n'
           % image(rng, 200)]
    for i in range(articles):
        out.append(two_columns(rng) if i % 3 == 2 else article(rng))
    out.append('<tr><td class="footer" style="padding:24px 32px;font-family:Arial,sans-serif;'
               'font-size:12px;color:#888888;text-align:center">'
               '<p>You are receiving this email because you signed up at example.com.<br>'
               '&copy; 2024 Example Inc., 1 Main St, Springfield</p><p>%s | %s | %s</p>'
               '</td></tr>\n</table></center>\n</body>\n</html>\n'
               % (link(rng, "Unsubscribe"), link(rng, "Preferences"), link(rng, "Privacy")))
    return "".join(out)


for name, seed, articles in [("newsletter-small.html", 1, 12), ("newsletter-medium.html", 2, 30),
                             ("newsletter-large.html", 3, 80), ("newsletter-xlarge.html", 4, 110),
                             ("newsletter-digest.html", 5, 50)]:
    with open(name, "w", encoding="utf-8") as f:
        f.write(newsletter(seed, articles))
