# Sourced by run.sh and day.sh: a locale whose character set is not UTF-8
# (the C locale that cron, ssh and containers often give) cannot spell a
# name such as données, and the JVM would refuse every path that holds one:
# such a locale gives way to C.UTF-8 for the run, where the system has it.
if [ "$(locale charmap 2>/dev/null)" != "UTF-8" ] && locale -a 2>/dev/null | grep -qix 'c\.utf-\?8'; then
  export LC_ALL=C.UTF-8
fi
