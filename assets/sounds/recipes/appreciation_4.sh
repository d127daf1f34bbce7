# Spoken praise: "Awesome!"
say "$out" "Awesome!"
