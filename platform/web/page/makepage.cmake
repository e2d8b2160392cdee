# Puts the page together: the style sheet, the module's script (its WebAssembly inside it)
# and the page's script go into the template, so that the page is one file.
#   cmake -DTEMPLATE=index.html -DCSS=page.css -DMODULE=linesim.js -DPAGE=page.js -DOUT=... -P
file(READ ${TEMPLATE} html)
file(READ ${CSS} css)
file(READ ${MODULE} module)
file(READ ${PAGE} page)
# Inside a script element "</" could end it early; "<\/" means the same to JavaScript.
string(REPLACE "</" "<\\/" module "${module}")
string(REPLACE "</" "<\\/" page "${page}")
string(REPLACE "/*@LINESIM_CSS@*/" "${css}" html "${html}")
string(REPLACE "//@LINESIM_MODULE_JS@" "${module}" html "${html}")
string(REPLACE "//@LINESIM_PAGE_JS@" "${page}" html "${html}")
file(WRITE ${OUT} "${html}")
