# Spoken praise: "Super!"
say "$out" "Super!"
