# The application icon is drawn once, in assets/app-icon/nuriham.svg, and
# rendered to PNG at build time by every build that needs it (the Linux
# menu's hicolor icons, the Windows .ico, the web app's icons): nothing
# rendered is kept in the repository.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(APP_ICON_SVG ${CMAKE_CURRENT_LIST_DIR}/../assets/app-icon/nuriham.svg)
cmake_path(NORMAL_PATH APP_ICON_SVG)

# app_icon_png(OUT SIZE [rsvg-convert options...]): a rule that renders the
# icon SIZE pixels square into OUT; the options may place it on a larger page.
function(app_icon_png out size)
  cmake_path(GET out PARENT_PATH dir)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${ARGN} -o ${out} ${APP_ICON_SVG}
    DEPENDS ${APP_ICON_SVG}
    VERBATIM)
endfunction()
