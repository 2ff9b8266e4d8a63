package de.tavex.tavexvm.sim;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.HashMap;
import java.util.Map;

/**
 * The controller's values by name: the build lists every value's name and id
 * in a resource of the host's jar, so installation and scenario files can
 * name a value where the host's exports take its id.
 */
public final class ValueNames {
    private static Map<String, Integer> ids;

    private ValueNames() {}

    private static synchronized Map<String, Integer> table() {
        if (ids != null) return ids;
        Map<String, Integer> m = new HashMap<>();
        try (InputStream in = ValueNames.class.getResourceAsStream("value_ids.txt")) {
            if (in != null) {
                BufferedReader r = new BufferedReader(new InputStreamReader(in, StandardCharsets.UTF_8));
                for (String line; (line = r.readLine()) != null;) {
                    int space = line.indexOf(' ');
                    if (space > 0) m.put(line.substring(0, space), Integer.parseInt(line.substring(space + 1).trim()));
                }
            }
        } catch (IOException e) {
            // A jar without the list knows values by their ids only.
        }
        ids = m;
        return ids;
    }

    /** The id of the value named, or of a number given as it is; -1 when there is no such value. */
    public static int idOf(String nameOrId) {
        // An id is decimal digits alone: no sign, no digits of another script.
        if (nameOrId.matches("[0-9]{1,9}")) {
            long id = de.tavex.tavexvm.platform.Numbers.whole(nameOrId);
            return id > 0 ? (int) id : -1;
        }
        Integer id = table().get(nameOrId);
        return id != null ? id : -1;
    }
}
