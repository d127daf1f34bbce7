# Spoken praise: "Fantastic!"
say "$out" "Fantastic!"
