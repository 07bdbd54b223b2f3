# Debian packages of the installation, one per component, made by CPack from the build tree (see
# scripts/package): the packages are the files `cmake --install` puts in place, and their dependencies
# on other packages come from dpkg-shlibdeps.
set(CTB_PACKAGE_MAINTAINER "CTB003 developers <ctb003@example.com>" CACHE STRING
    "Maintainer named in the Debian packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ctb003)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${CTB_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CTB_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL libctb003 libctb003-dev ctb003-demo)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Every folder of a package is root's, mode 755, as in any package made with dpkg-deb.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_LIBCTB003_PACKAGE_NAME libctb003)
set(CPACK_DEBIAN_LIBCTB003_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The dynamic linker's cache is brought up to date by dpkg's trigger; CPack's own maintainer scripts that
# call ldconfig are taken out again by packaging/make-debs.
set(CPACK_DEBIAN_LIBCTB003_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/libctb003/triggers)
# The module's own texts are in the library; the toolkit's standard texts (buttons, dialogs) in Portuguese
# and Spanish come from its translations.
set(CPACK_DEBIAN_LIBCTB003_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_COMPONENT_LIBCTB003_DESCRIPTION
    "Income statement report module for ERP hosts
The report module that an ERP host program loads (libctb003.so.1): the
income statement of a company for a period (report code CTB003), computed
from the ERP database on SQLite or PostgreSQL, previewed, printed or written
to PDF or to a workbook, and the window library the host's report modules
share.")

set(CPACK_DEBIAN_LIBCTB003-DEV_PACKAGE_NAME libctb003-dev)
set(CPACK_DEBIAN_LIBCTB003-DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_LIBCTB003-DEV_PACKAGE_DEPENDS "libctb003 (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_LIBCTB003-DEV_DESCRIPTION
    "Income statement report module for ERP hosts - development files
The C header of the module's unattended interface (the income statement
written straight into a file, with no window) and its pkg-config file, for
the developers of ERP host programs that load the module.")

set(CPACK_DEBIAN_CTB003-DEMO_PACKAGE_NAME ctb003-demo)
set(CPACK_DEBIAN_CTB003-DEMO_PACKAGE_SECTION misc)
# The host loads the module at run time (dlopen), which no library dependency shows.
set(CPACK_DEBIAN_CTB003-DEMO_PACKAGE_DEPENDS "libctb003 (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_CTB003-DEMO_DESCRIPTION
    "Income statement report module for ERP hosts - demo
Stand-ins for trying the report module without an ERP: a host program that
loads the module as an ERP host does (ctb-host), a tool that creates an ERP
database with demo companies on SQLite or PostgreSQL (ctb-erp), and
ctb003-demo, which writes the demo company's income statement.")

# dpkg-shlibdeps reads the database layer the host shares with the module from the module's package,
# staged beside this one.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_project_config.cmake)
set(CPACK_CTB_PRIVATE_LIBDIR ${CTB_PRIVATE_LIBDIR})
include(CPack)
