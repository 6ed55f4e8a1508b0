# Sanitizer instrumentation for every target of the build, chosen when a build folder is
# configured (make sanitize configures its own folder with it on).
#
# GEMELON_SANITIZE: all code is compiled and linked with AddressSanitizer and
# UndefinedBehaviorSanitizer; the first finding ends the program (-fno-sanitize-recover=all), so a
# test that meets one fails.
option(GEMELON_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(GEMELON_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

