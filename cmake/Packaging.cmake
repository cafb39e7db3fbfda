# Debian packages of the two install components (scripts/package.sh runs cpack):
#   skyhop          the game     (component game)
#   skyhop-server   the service  (component server)
# The shared-library dependencies are read from the binaries by dpkg-shlibdeps; the rest are
# listed here: the fonts the game links to, adduser for the server's system user.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skyhop)
set(CPACK_PACKAGE_VENDOR "The Skyhop developers")
set(CPACK_PACKAGE_CONTACT "The Skyhop developers <dev@skyhop.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://skyhop.example/")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Files and folders as 0644 / 0755 owned by root, whatever the build tree's umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME skyhop)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-noto-cjk, fonts-noto-core")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "xdg-utils, xdg-user-dirs")
set(CPACK_DEBIAN_GAME_DESCRIPTION "portrait-mode arcade climbing game
Your character climbs an endless column of footholds: press the left, centre
or right third of the screen to jump to the nearest foothold on that side.
The camera rises at the stage's speed, so linger and you fall. Thorns, fire,
broken wood, signs, sticky goo and time-up plates stand in the way; springs,
trampolines, jetpacks, magnets, coin showers and fever points help. Around the
runs: coins, characters, chests, boosts with upgrade levels, quests and a daily
attendance calendar. Plays offline, or online against skyhop-server.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME skyhop-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_SERVER_DESCRIPTION "online services of the Skyhop game
Device sign-in, achievements, leaderboards, the cloud save slot, the world
ranking, the remote configuration and the analytics intake of Skyhop, over
HTTP, on SQLite or PostgreSQL. Runs as a systemd service under its own system
user, with its data in /var/lib/skyhop-server and an admin token made on first
install in /etc/skyhop-server/admin-token.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${SKYHOP_PACKAGING}/debian/skyhop-server/postinst
    ${SKYHOP_PACKAGING}/debian/skyhop-server/prerm
    ${SKYHOP_PACKAGING}/debian/skyhop-server/postrm)

include(CPack)
