\name{study}
\alias{study}
\title{Small-world ratios of many networks, and sweeps over density or threshold}
\description{
Each network at each value, as \code{smallworld-ratios} computes a study.
}
\usage{
study(graphs, density = NULL, threshold = NULL, progress = FALSE, ...)
}
\arguments{
  \item{graphs}{a list of graphs (names kept; see \code{\link{ratios}} for what a graph may be) or an n x n x subjects array.}
  \item{density, threshold}{one value, a vector of values, or the program's sweep text (\code{"0.05:0.3:0.05"}, \code{"0.1,0.2"}).}
  \item{progress}{one text bar for the whole study, a step a network and value, on standard error.}
  \item{...}{other settings, as \code{\link{ratios}}.}
}
\value{
A data.frame with \code{network} and \code{sweep_value} first and the
columns of \code{ratios()}, a row per network and value; a refused network
gets its reason as \code{status} and \code{NA} for its numbers, and the
others go on.
}
\examples{
ring <- matrix(0, 12, 12)
for (i in 1:12) for (d in 1:2) ring[i, ((i + d - 1) \%\% 12) + 1] <- ring[((i + d - 1) \%\% 12) + 1, i] <- 1
study(list(a = ring, b = ring), references = 5)[, c("network", "sigma", "status")]
}
