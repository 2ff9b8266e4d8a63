# Sourced by the scripts: the JDK 17 the host is built for.
for jdk in /usr/lib/jvm/java-17-openjdk-*; do
  if [ -x "$jdk/bin/javac" ]; then
    export JAVA_HOME="$jdk"
    export PATH="$JAVA_HOME/bin:$PATH"
    break
  fi
done
