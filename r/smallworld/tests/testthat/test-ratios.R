# The R front end against the program: the example graphs give its numbers
# bit for bit; a sweep; refusals with their reasons; a list with one refused
# network; an interrupt. SMALLWORLD_RATIOS names the program, SMALLWORLD_ROOT
# the clone.
root <- Sys.getenv("SMALLWORLD_ROOT")
program <- Sys.getenv("SMALLWORLD_RATIOS")

program_table <- function(...) {
  work <- tempfile()
  dir.create(work)
  file.copy(file.path(root, "examples", "graphs"), work, recursive = TRUE)
  table <- file.path(work, "t.tsv")
  status <- system2(program, c(..., "--no-files", "--table", table, file.path(work, "graphs")))
  stopifnot(status == 0)
  read.delim(table, colClasses = "character", na.strings = character())
}

graph_of <- function(name) as.matrix(read.table(file.path(root, "examples", "graphs", paste0(name, "_graph.txt"))))

same_as_program <- function(mine, theirs) {
  for (column in intersect(setdiff(names(mine), c("network", "sweep_value", "density_ties")), names(theirs))) {
    expected <- theirs[[column]]
    got <- mine[[column]]
    if (is.character(got)) {
      expect_identical(got, expected, label = column)
    } else if (expected == "") {
      expect_true(is.nan(got) || is.na(got), label = column)
    } else {
      expect_identical(got, as.numeric(expected), label = column)
    }
  }
}

test_that("the examples give the program's numbers bit for bit, with lattices and the propensity", {
  rows <- program_table("--references", "20", "--lattice-references", "2", "--swp")
  for (k in seq_len(nrow(rows))) {
    mine <- ratios(graph_of(rows$network[k]), references = 20, lattice_references = 2, swp = TRUE)
    same_as_program(mine, rows[k, ])
  }
})

test_that("a sweep is the program's, its values read as the program reads them", {
  rows <- program_table("--references", "5", "--density", "0.1:0.13:0.03")
  mine <- study(list(`sub-01` = graph_of("sub-01")), density = "0.1:0.13:0.03", references = 5)
  expect_identical(mine$sweep_value, c(0.1, 0.13))
  for (k in 1:2) same_as_program(mine[k, ], rows[k, ])
})

test_that("refusals carry the program's reason and R's remedy", {
  ring <- matrix(0, 10, 10)
  for (i in 1:10) ring[i, (i %% 10) + 1] <- ring[(i %% 10) + 1, i] <- 1
  two <- rbind(cbind(ring, matrix(0, 10, 10)), cbind(matrix(0, 10, 10), ring))
  expect_error(ratios(two), "disconnected: 2 components \\(largest_component = TRUE analyses the largest\\)")
  expect_error(ratios(ring, references = 0), "references must be a whole number from 1 to 1000000, not 0")
  expect_error(ratios(ring, clustering = "avg"), "clustering is one of \"local\", \"transitivity\", not \"avg\"")
  expect_error(ratios(ring, largest_component = "yes"), "largest_component must be TRUE or FALSE")
  # An edge list's arcs are read as given: transpose is a matrix's.
  expect_error(ratios(cbind(c(1, 2, 3), c(2, 3, 1)), directed = TRUE, transpose = TRUE),
               "transpose = TRUE is for matrices")
  expect_error(ratios(ring, density = c(0.1, 0.2)), "study\\(\\) sweeps")
  A <- graph_of("sub-01")
  rows <- study(list(one = A, cut = two, three = A), references = 5)
  expect_identical(rows$status[c(1, 3)], c("ok", "ok"))
  expect_identical(rows$sigma[1], rows$sigma[3])
  expect_match(rows$status[2], "^disconnected")
  expect_true(is.na(rows$sigma[2]))
})

test_that("an edge list from 1, a sparse Matrix and an igraph graph are the matrix's graph", {
  A <- graph_of("sub-01")
  pairs <- which(upper.tri(A) & A != 0, arr.ind = TRUE)
  expect_identical(ratios(pairs, references = 5)$sigma, ratios(A, references = 5)$sigma)
  skip_if_not_installed("Matrix")
  expect_identical(ratios(Matrix::Matrix(A, sparse = TRUE), references = 5, weighted = TRUE)$sigma,
                   ratios(A, references = 5, weighted = TRUE)$sigma)
  skip_if_not_installed("igraph")
  g <- igraph::graph_from_adjacency_matrix(A, mode = "undirected", weighted = TRUE)
  expect_identical(ratios(g, references = 5)$sigma, ratios(A, references = 5)$sigma)
  expect_identical(ratios(g, references = 5, weighted = TRUE)$sigma, ratios(A, references = 5, weighted = TRUE)$sigma)
  # Every edge rule applies to a graph's and an edge list's weights as to
  # the matrix's.
  listed <- cbind(pairs, A[pairs])
  for (rule in list(list(density = 0.1), list(threshold = 0.5), list(density = 0.1, spanning_tree = TRUE),
                    list(threshold = 0.3, absolute = TRUE))) {
    settings <- c(list(references = 5, largest_component = TRUE), rule)
    matrix <- do.call(ratios, c(list(A), settings))
    for (given in list(g, listed)) {
      other <- do.call(ratios, c(list(given), settings))
      expect_identical(c(other$edges, other$sigma), c(matrix$edges, matrix$sigma))
    }
  }
})

test_that("a bad setting or argument is an error from study() as from ratios(), and the formals are the table's", {
  A <- graph_of("sub-01")
  expect_error(study(list(a = A), references = 0), "references must be a whole number from 1 to 1000000, not 0")
  expect_error(study(list(a = A), clustering = "avg"), "clustering is one of")
  expect_error(study(list(a = A), refrences = 10), "no setting named \"refrences\"")
  expect_error(study(list(a = A), density = c(0.1, 2)), "density must be a number above 0 and at most 1, not 2")
  # What each conversion refuses, with its reason.
  expect_error(study(list(a = A, a = A * 2), references = 5), "two graphs are named \"a\"")
  expect_error(study(A, references = 5), "study\\(\\) takes a list of graphs")
  expect_error(study(list(a = A), density = c(0.1, NA)), "density holds NA")
  expect_error(study(list(a = A), density = 0.1, threshold = 0.5), "density and threshold both")
  expect_error(ratios(A, jobs = "2"), "jobs must be a whole number, not character")
  expect_error(ratios(A, seed = 2^64), "seed must be a whole number from 0 to 18446744073709551615")
  expect_error(ratios(A, weighted = NA), "weighted must be TRUE or FALSE, not NA")
  table <- smallworld:::.sw_settings()
  given <- formals(ratios)[table$name]
  expect_identical(sort(setdiff(names(formals(ratios)), c("x", "progress"))), sort(table$name))
  for (k in seq_len(nrow(table))) {
    default <- given[[table$name[k]]]
    shown <- if (is.null(default)) "" else if (is.logical(default)) tolower(default) else as.character(default)
    expect_identical(shown, table$default[k], label = table$name[k])
  }
})

test_that("an interrupt stops a long call promptly", {
  big <- matrix(0, 1500, 1500)
  for (i in 1:1500) for (d in 1:5) big[i, ((i + d - 1) %% 1500) + 1] <- big[((i + d - 1) %% 1500) + 1, i] <- 1
  started <- Sys.time()
  setTimeLimit(elapsed = 1, transient = TRUE)
  stopped <- tryCatch(ratios(big, references = 10000, jobs = 1), interrupt = function(i) "interrupt",
                      error = function(e) "error")
  setTimeLimit(elapsed = Inf)
  expect_identical(stopped, "interrupt")
  expect_lt(as.numeric(difftime(Sys.time(), started, units = "secs")), 10)
})

test_that("progress = TRUE draws a bar on standard error, and leaves the numbers alone", {
  A <- graph_of("sub-01")
  drawn <- capture.output(with_bar <- ratios(A, references = 5, progress = TRUE), type = "message")
  expect_match(paste(drawn, collapse = "\n"), "\\|=+\\| 100%")
  expect_identical(with_bar$sigma, ratios(A, references = 5)$sigma)
  drawn <- capture.output(rows <- study(list(a = A, b = A), density = c(0.1, 0.2), references = 2, progress = TRUE),
                          type = "message")
  expect_match(paste(drawn, collapse = "\n"), "100%")
  expect_identical(nrow(rows), 4L)
  expect_error(study(list(a = A), progress = "yes"), "progress must be TRUE or FALSE")
})

test_that("the guide's ggplot2 figure of a sweep is drawn from its code as written", {
  skip_if_not_installed("ggplot2")
  guide <- readLines(file.path(root, "doc", "r.md"))
  code <- guide[(grep("<!-- figure begins -->", guide) + 2):(grep("<!-- figure ends -->", guide) - 2)]
  work <- tempfile()
  dir.create(file.path(work, "examples"), recursive = TRUE)
  file.copy(file.path(root, "examples", "graphs"), file.path(work, "examples"), recursive = TRUE)
  old <- setwd(work)
  on.exit(setwd(old))
  capture.output(eval(parse(text = code), envir = new.env()), type = "message")
  expect_gt(file.size(file.path(work, "sweep-r.png")), 10000)
})
