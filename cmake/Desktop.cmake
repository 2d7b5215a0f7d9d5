# The game as a Linux desktop application: the id its desktop entry, icon and AppStream metadata
# are installed under, and the sizes its icon is drawn in (the sprites of its art source).
set(RIVETFALL_APP_ID com.quorvane.Rivetfall)
set(RIVETFALL_ICON_SOURCE ${PROJECT_SOURCE_DIR}/content/art/app_icon.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RIVETFALL_ICON_SOURCE})
file(READ ${RIVETFALL_ICON_SOURCE} icon_source)
string(JSON icon_count LENGTH "${icon_source}" sprites)
math(EXPR icon_last "${icon_count} - 1")
set(RIVETFALL_ICON_SIZES "")
foreach(i RANGE ${icon_last})
  string(JSON icon_size GET "${icon_source}" sprites ${i} width)
  list(APPEND RIVETFALL_ICON_SIZES ${icon_size})
endforeach()
