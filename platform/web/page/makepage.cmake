# Puts the page together: the style sheet, the module's script (its WebAssembly inside it),
# the page's script and the favicon go into the template, so that the page is one file;
# then the service worker, stamped with the page's hash so that a new page is a new worker.
#   cmake -DTEMPLATE=index.html -DCSS=page.css -DMODULE=linesim.js -DPAGE=page.js
#         -DTEXTS=texts.js -DNOSCRIPT=noscript.html -DFAVICON=32x32.png -DWORKER=sw.js
#         -DOUT=site/index.html -DWORKEROUT=site/sw.js -DMANIFESTS=a.webmanifest,b.webmanifest -P
# texts.js is the catalogue's words for the page, before the page's script.
file(READ ${TEMPLATE} html)
file(READ ${CSS} css)
file(READ ${MODULE} module)
file(READ ${PAGE} page)
file(READ ${TEXTS} texts)
file(READ ${NOSCRIPT} noscript)
string(PREPEND page "${texts}")

# The favicon as a data: URL, so that the page alone needs no other file.
file(READ ${FAVICON} hex HEX)
set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
string(LENGTH "${hex}" hexlength)
math(EXPR bytes "${hexlength} / 2")
set(base64 "")
set(i 0)
while(i LESS bytes)
  set(group 0)
  foreach(j RANGE 2)
    math(EXPR at "${i} + ${j}")
    set(byte 0)
    if(at LESS bytes)
      math(EXPR offset "${at} * 2")
      string(SUBSTRING "${hex}" ${offset} 2 digits)
      math(EXPR byte "0x${digits}")
    endif()
    math(EXPR group "(${group} << 8) | ${byte}")
  endforeach()
  math(EXPR left "${bytes} - ${i}")
  foreach(shift 18 12 6 0)
    math(EXPR index "(${group} >> ${shift}) & 63")
    string(SUBSTRING "${alphabet}" ${index} 1 c)
    string(APPEND base64 "${c}")
  endforeach()
  if(left EQUAL 1)
    string(REGEX REPLACE "..$" "==" base64 "${base64}")
  elseif(left EQUAL 2)
    string(REGEX REPLACE ".$" "=" base64 "${base64}")
  endif()
  math(EXPR i "${i} + 3")
endwhile()

# Inside a script element "</" could end it early; "<\/" means the same to JavaScript.
string(REPLACE "</" "<\\/" module "${module}")
string(REPLACE "</" "<\\/" page "${page}")
string(REPLACE "/*@LINESIM_FAVICON@*/" "data:image/png;base64,${base64}" html "${html}")
string(REPLACE "/*@LINESIM_CSS@*/" "${css}" html "${html}")
string(REPLACE "//@LINESIM_MODULE_JS@" "${module}" html "${html}")
string(REPLACE "//@LINESIM_PAGE_JS@" "${page}" html "${html}")
string(REPLACE "<!--@LINESIM_NOSCRIPT@-->" "${noscript}" html "${html}")
file(WRITE ${OUT} "${html}")

string(SHA256 LINESIM_PAGE_VERSION "${html}")
string(SUBSTRING "${LINESIM_PAGE_VERSION}" 0 16 LINESIM_PAGE_VERSION)
# The worker keeps every language's manifest: "'manifest.webmanifest', 'manifest.ru.webmanifest'".
string(REPLACE "," "', '" LINESIM_MANIFESTS "'${MANIFESTS}'")
configure_file(${WORKER} ${WORKEROUT} @ONLY)
