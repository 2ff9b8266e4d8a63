package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.nio.file.Path;
import java.util.Map;

import org.junit.jupiter.api.Test;

/** Each user's runs keep their settings and SD card in a folder of their own, where the platform keeps such data. */
class HostConfigTest {
    @Test
    void theDefaultDataFolderIsTheUsersOwn() {
        record Case(String os, Map<String, String> env, Path expected) {}
        Case[] cases = {
                new Case("Linux", Map.of(), Path.of("/home/ana/.local/share/tavexvm")),
                new Case("Linux", Map.of("XDG_DATA_HOME", "/data/ana"), Path.of("/data/ana/tavexvm")),
                // A relative or empty XDG_DATA_HOME is not to be used.
                new Case("Linux", Map.of("XDG_DATA_HOME", "data"), Path.of("/home/ana/.local/share/tavexvm")),
                new Case("Linux", Map.of("XDG_DATA_HOME", ""), Path.of("/home/ana/.local/share/tavexvm")),
                new Case("FreeBSD", Map.of(), Path.of("/home/ana/.local/share/tavexvm")),
                new Case("Mac OS X", Map.of("XDG_DATA_HOME", "/data/ana"),
                        Path.of("/home/ana/Library/Application Support/tavexvm")),
                new Case("Windows 11", Map.of("LOCALAPPDATA", "/users/ana/local"), Path.of("/users/ana/local/tavexvm")),
                new Case("Windows 11", Map.of(), Path.of("/home/ana/AppData/Local/tavexvm"))};
        for (Case c : cases)
            assertEquals(c.expected(), HostConfig.userDataFolder(c.os(), "/home/ana", c.env()), c.os() + " " + c.env());
    }
}
