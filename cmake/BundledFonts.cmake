# The five font families that a site's settings can name, derived at build
# time from free faces of Debian's packages (fonts-noto-core, fonts-farsiweb,
# fonts-freefarsi) under the names the settings use, and bundled as the
# resource "bundled_fonts" (":/fonts/<file>"). Every face draws the ASCII
# digits with its own Persian digit shapes, so numbers read in Persian
# whatever the locale they were written in.
#
# Defines BUNDLED_FONTS_SOURCE: the generated resource source to compile into
# the platform code.

set(SITE_READER_FONT_PYTHON "/usr/bin/python3" CACHE FILEPATH "Python 3 with fontTools (Debian python3-fonttools)")
set(SITE_READER_FONT_DIR_NOTO "/usr/share/fonts/truetype/noto" CACHE PATH "Folder of Noto Sans Arabic")
set(SITE_READER_FONT_DIR_FARSIWEB "/usr/share/fonts/truetype/farsiweb" CACHE PATH "Folder of the FarsiWeb faces")
set(SITE_READER_FONT_DIR_FREEFARSI "/usr/share/fonts/truetype/freefarsi" CACHE PATH "Folder of FreeFarsi")

set(_fonts_dir ${PROJECT_BINARY_DIR}/generated/fonts)
file(MAKE_DIRECTORY ${_fonts_dir})

# file | family | source | extra arguments
set(_bundled_fonts
  "default.ttf|IRANSansMobileFaNum-Light|${SITE_READER_FONT_DIR_NOTO}/NotoSansArabic-Regular.ttf|--persian-digits"
  "yekan.ttf|WebYekan|${SITE_READER_FONT_DIR_FREEFARSI}/FreeFarsi.ttf|--persian-digits"
  "koodak.ttf|BKoodakBold|${SITE_READER_FONT_DIR_FARSIWEB}/homa.ttf|--persian-digits"
  "traffic.ttf|2--TrafficBold|${SITE_READER_FONT_DIR_FARSIWEB}/titr.ttf|--persian-digits"
  "nazanin.ttf|Nazanin|${SITE_READER_FONT_DIR_FARSIWEB}/nazli.ttf|--persian-digits")

set(_qrc "<RCC>\n    <qresource prefix=\"/fonts\">\n")
set(_outputs "")
foreach(entry IN LISTS _bundled_fonts)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 file)
  list(GET fields 1 family)
  list(GET fields 2 source)
  list(GET fields 3 extra)
  add_custom_command(
    OUTPUT ${_fonts_dir}/${file}
    COMMAND ${SITE_READER_FONT_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/derive_font.py
            ${source} ${_fonts_dir}/${file} ${family} ${extra}
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/derive_font.py
    COMMENT "Deriving the bundled face ${family} from ${source}"
    VERBATIM)
  list(APPEND _outputs ${_fonts_dir}/${file})
  string(APPEND _qrc "        <file>${file}</file>\n")
endforeach()
string(APPEND _qrc "    </qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT ${_fonts_dir}/bundled_fonts.qrc CONTENT "${_qrc}")

set(BUNDLED_FONTS_SOURCE ${_fonts_dir}/qrc_bundled_fonts.cpp)
add_custom_command(
  OUTPUT ${BUNDLED_FONTS_SOURCE}
  COMMAND Qt6::rcc --name bundled_fonts --output ${BUNDLED_FONTS_SOURCE} ${_fonts_dir}/bundled_fonts.qrc
  DEPENDS ${_outputs} ${_fonts_dir}/bundled_fonts.qrc
  COMMENT "Bundling the derived faces"
  VERBATIM)
set_source_files_properties(${BUNDLED_FONTS_SOURCE} PROPERTIES GENERATED TRUE SKIP_AUTOGEN TRUE)
