# Puts the page together: the style sheets, the module's script and its WebAssembly, the
# chart library, the page's scripts and the favicon go into the template, so that the page is
# one file; then the service worker, stamped with the page's hash so that a new page is a new
# worker.
#   cmake -DTEMPLATE=index.html -DCSS=page.css -DMODULE=linesim.js -DWASM=linesim.wasm
#         -DPAGE=page.js -DEXPLORER=explorer.js -DEXPLORERWORKER=explorerworker.js
#         -DCHART=uPlot.iife.min.js -DCHARTCSS=uPlot.min.css -DCHARTLICENCE=LICENSE
#         -DTEXTS=texts.js -DNOSCRIPT=noscript.html -DFAVICON=32x32.png -DWORKER=sw.js
#         -DOUT=site/index.html -DWORKEROUT=site/sw.js -DMANIFESTS=a.webmanifest,b.webmanifest -P
# texts.js is the catalogue's words for the page, before the page's scripts.
file(READ ${TEMPLATE} html)
file(READ ${CSS} css)
file(READ ${MODULE} module)
file(READ ${PAGE} page)
file(READ ${EXPLORER} explorer)
file(READ ${EXPLORERWORKER} explorerworker)
file(READ ${CHART} chart)
file(READ ${CHARTCSS} chartcss)
file(READ ${CHARTLICENCE} chartlicence)

# The WebAssembly compressed, as the page takes it in (DecompressionStream's gzip), and in
# base64 for the page's text: 40 % of its size (gzip -n: no name or time, the same bytes for
# the same module).
execute_process(COMMAND gzip -9 -n -c ${WASM} OUTPUT_FILE ${OUT}.wasm.gz RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip ${WASM}: ${failed}")
endif()
execute_process(COMMAND base64 -w 0 ${OUT}.wasm.gz OUTPUT_VARIABLE wasm RESULT_VARIABLE failed)
file(REMOVE ${OUT}.wasm.gz)
if(failed)
  message(FATAL_ERROR "base64 ${WASM}: ${failed}")
endif()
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
foreach(script module page explorer explorerworker chart)
  string(REPLACE "</" "<\\/" ${script} "${${script}}")
endforeach()
string(REPLACE "*/" "* /" chartlicence "${chartlicence}")
string(REPLACE "/*@LINESIM_FAVICON@*/" "data:image/png;base64,${base64}" html "${html}")
string(REPLACE "/*@LINESIM_CSS@*/" "${chartcss}\n${css}" html "${html}")
string(REPLACE "//@LINESIM_MODULE_JS@" "${module}" html "${html}")
string(REPLACE "@LINESIM_WASM@" "${wasm}" html "${html}")
string(REPLACE "//@LINESIM_CHART_JS@" "/*\n${chartlicence}*/\n${chart}" html "${html}")
string(REPLACE "//@LINESIM_EXPLORERWORKER_JS@" "${explorerworker}" html "${html}")
string(REPLACE "//@LINESIM_EXPLORER_JS@" "${explorer}" html "${html}")
string(REPLACE "//@LINESIM_PAGE_JS@" "${page}" html "${html}")
string(REPLACE "<!--@LINESIM_NOSCRIPT@-->" "${noscript}" html "${html}")
file(WRITE ${OUT} "${html}")

string(SHA256 LINESIM_PAGE_VERSION "${html}")
string(SUBSTRING "${LINESIM_PAGE_VERSION}" 0 16 LINESIM_PAGE_VERSION)
# The worker keeps every language's manifest: "'manifest.webmanifest', 'manifest.ru.webmanifest'".
string(REPLACE "," "', '" LINESIM_MANIFESTS "'${MANIFESTS}'")
configure_file(${WORKER} ${WORKEROUT} @ONLY)
