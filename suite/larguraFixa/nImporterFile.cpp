/*
 * Reads a fixed-width file line by line and gives each recognised line, parsed, to the handler of
 * its record kind.
 */
#include "larguraFixa/nImporterFile.h"
#include <QDir>

namespace larguraFixa {

TImporterFile::~TImporterFile() = default;

void TImporterFile::DefinirRegistro(const QString& tipo, const QList<std::pair<QString, int>>& campos,
                                    TnHandlerRegistro handler)
{
    QList<TnCampoFixo> tabela;
    // Positions count from 1: sizes 1 and 6 start at 1 and 7, and inicio ends at 8, so the record
    // length is 7.
    int inicio = 1;
    for (const auto& [nome, tamanho] : campos) {
        tabela << Texto(nome, inicio, tamanho);
        inicio += tamanho;
    }
    Tipo t;
    t.Valor = tipo;
    t.Registro = std::make_unique<TnRegistroFixo>(QStringLiteral("retorno"), tipo, inicio - 1, tabela);
    t.Handler = std::move(handler);
    m_tipos.push_back(std::move(t));
}

void TImporterFile::Execute()
{
    // Kinds defined earlier are dropped, so IniciarArquivo has to define them on each run.
    m_tipos.clear();
    IniciarArquivo();
    const QString caminho = QDir(Pasta).filePath(NomeArquivo);
    // Any length: the kinds of the file are told by their type field.
    const TnArquivoFixo arquivo(NomeArquivo, 0);
    TnLeitorArquivoFixo leitor(arquivo, caminho, NomeArquivo);
    int numero = 0;
    QString linha;
    while (leitor.Proxima(numero, linha)) {
        for (const Tipo& t : m_tipos) {
            // The first field of a kind must be its type field; the first kind that matches takes
            // the line, and a line matching none is skipped.
            const TnCampoFixo& campoTipo = t.Registro->Campos().first();
            if (linha.mid(campoTipo.Inicio - 1, campoTipo.Tamanho) != t.Valor) continue;
            t.Handler(t.Registro->Ler(linha, leitor.Nome(), numero));
            break;
        }
    }
}

} // namespace larguraFixa
